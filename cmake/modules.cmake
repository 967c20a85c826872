# A module is a folder of src/, built as an object library so that the types it registers are never dropped by the
# linker. It may include only itself and what it USES; check_includes.cmake fails its build otherwise.

# An empty library that carries a precompiled header for others to reuse.
function(precompiled_header name)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    target_precompile_headers(${name} PRIVATE
        <algorithm> <array> <cmath> <coroutine> <filesystem> <functional> <map> <memory> <optional> <span> <string>
        <unordered_map> <unordered_set> <variant> <vector>
        <boost/describe/enum.hpp> <boost/describe/enumerators.hpp> <fmt/core.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
        ${ARGN})
endfunction()

# The folders given, and all that they use.
function(module_closure result)
    set(folders ${ARGN})
    foreach(folder ${ARGN})
        get_property(used GLOBAL PROPERTY USES_${folder})
        list(APPEND folders ${used})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${result} ${folders} PARENT_SCOPE)
endfunction()

# border(<name> USES <folders> NEVER <pattern>): stops the configuration when those folders come to use one that matches.
function(border name)
    cmake_parse_arguments(ARG "" "NEVER" "USES" ${ARGN})
    module_closure(folders ${ARG_USES})
    list(FILTER folders INCLUDE REGEX "${ARG_NEVER}")
    if(folders)
        message(FATAL_ERROR "${name} must not use ${folders} (see docs/architecture.md)")
    endif()
endfunction()

# module(<folder> [USES <folders>] [LIBRARIES <names>] [FUZZED])
function(module folder)
    cmake_parse_arguments(ARG "FUZZED" "" "USES;LIBRARIES" ${ARGN})
    string(REPLACE "/" "_" target ${folder})
    module_closure(used ${ARG_USES})
    set_property(GLOBAL PROPERTY USES_${folder} ${used})

    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    set(checked ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes)
    add_custom_command(OUTPUT ${checked}
        COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DUSES=${used}" "-DLIBRARIES=${ARG_LIBRARIES}" -DSTAMP=${checked}
                -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
        COMMENT "Checking the includes of ${folder}" VERBATIM)

    add_library(${target} OBJECT ${files} ${checked})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_precompile_headers(${target} REUSE_FROM pch)
    list(TRANSFORM ARG_LIBRARIES PREPEND lib::)
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    if(ARG_FUZZED AND KESTRELFALL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table,trace-cmp)
    endif()
endfunction()

# program(<name> SOURCES <patterns> USES <folders> [PCH <target>])
function(program name)
    cmake_parse_arguments(ARG "" "PCH" "SOURCES;USES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_SOURCES})
    if(NOT ARG_PCH)
        set(ARG_PCH pch)
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
    module_closure(folders ${ARG_USES})
    foreach(folder ${folders})
        string(REPLACE "/" "_" target ${folder})
        target_link_libraries(${name} PRIVATE ${target})
    endforeach()
endfunction()
