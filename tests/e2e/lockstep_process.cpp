/*
 * Runs functions in a forked child: the parent sends a code pointer with the captured bytes, and
 * the child calls it and sends the result back. The pointer holds over there because a fork keeps
 * the address layout.
 */
#include "e2e/lockstep_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace support {

LockstepProcess::LockstepProcess() {
    int ends[2];
    // Text still buffered would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) != 0 || (_id = fork()) < 0) {
        throw std::runtime_error("Cannot fork the test");
    }
    const bool isChild = _id == 0;
    // The child closes ends[0] and keeps ends[1], the parent the reverse, so each side holds one
    // end.
    close(ends[!isChild]);
    _socket = ends[isChild];
    if (isChild) Serve(_socket);
}

LockstepProcess::~LockstepProcess() {
    kill(_id, SIGKILL);
    waitpid(_id, nullptr, 0);
    close(_socket);
}

// Nothing may unwind from here: above it lies a copy of the running test.
void LockstepProcess::Serve(int socket) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        for (Request request; recv(socket, &request, sizeof request, 0) == sizeof request;) {
            const Bytes answer = request.run(request.captures);
            send(socket, &answer, sizeof answer, MSG_NOSIGNAL);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "A peer threw: %s\n", error.what());
    }
    _exit(1);
}

auto LockstepProcess::Exchange(const Request& request) const -> Bytes {
    Bytes answer;
    send(_socket, &request, sizeof request, MSG_NOSIGNAL);
    if (recv(_socket, &answer, sizeof answer, 0) != sizeof answer) throw std::runtime_error("A peer has died");
    return answer;
}

}  // namespace support
