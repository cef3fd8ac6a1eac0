// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/private_x_server.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velunio::test {

// Runs Xvfb as a child process for as long as the object lives. start() forks; the child becomes
// Xvfb with the pipe's write end as descriptor 3, while the parent blocks on the read end until
// the display number arrives, then sets DISPLAY. The destructor ends the child and reaps it, and
// does nothing while pid_ is not positive.
PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

bool PrivateXServer::start() {
    // Xvfb writes the display number it picked to the descriptor it is given.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("private X server: pipe");
        return false;
    }
    pid_ = fork();
    if (pid_ < 0) {
        std::perror("private X server: fork");
        return false;
    }
    if (pid_ == 0) {
        dup2(pipeEnds[1], 3);
        // If the read end was descriptor 3, dup2 has already replaced it with the write end, and
        // closing it here would take the pipe from Xvfb.
        if (pipeEnds[0] != 3)
            close(pipeEnds[0]);
        if (pipeEnds[1] != 3)
            close(pipeEnds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1100x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read() cannot report end of file, and a child that died
    // without a number would block the loop for good.
    close(pipeEnds[1]);
    QByteArray number;
    char c = 0;
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], &c, 1)) == 1 && c != '\n')
        number += c;
    close(pipeEnds[0]);
    if (number.isEmpty()) {
        std::fprintf(stderr, "private X server: Xvfb did not start\n");
        return false;
    }
    setenv("DISPLAY", (":" + number).constData(), 1);
    return true;
}

} // namespace velunio::test
