#pragma once

#include "engine/core/type.h"

/// Object graphs of registered records as MS-NRBF streams. What does not fit throws `DataError`.
///
/// nrbf_format.h has the format's vocabulary and our classes' saved layout. Reading takes two steps: nrbf_stream.h
/// parses records into plain objects, whatever choice of records the writer made, and nrbf_reader.cpp builds ours.
namespace kestrelfall::nrbf {

std::string Write(engine::Value record);

/// `root` is a shared pointer. Only registered classes that fit their field are built. Members that a class does not
/// have are skipped; one that the stream lacks is a failure. Time and memory are in proportion to the input.
void Read(std::string_view bytes, engine::Value root);

}  // namespace kestrelfall::nrbf
