/*
 * Starts a Python test server as a child whose standard output is a pipe, then reads the port from
 * its first line. The destructor kills and reaps that child. url() builds loopback addresses from
 * the stored port. makeTestCertificates() fills a fresh temporary folder by running a script.
 */
#include "LoopbackServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ziduravev::test {

// If the pipe cannot be made, pid_ stays -1 and port_ stays 0, so isRunning() is false and the
// destructor does nothing.
LoopbackServer::LoopbackServer(std::vector<std::string> arguments) {
    int output[2];
    if (::pipe(output) != 0)
        return;
    arguments.insert(arguments.begin(), {"python3", ZIDURAVEV_LOOPBACK_SERVER});
    pid_ = ::fork();
    // The child makes the pipe its standard output and closes both original ends. _exit(127) after
    // a failed exec leaves at once, without running the parent's cleanup inside the child.
    if (pid_ == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp("python3", argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The server's first line is its port.
    std::string line;
    char byte = 0;
    // Reading stops at a newline or at end of file. If the server exits early or exec failed, the
    // line stays empty and atoi gives 0, so isRunning() is false.
    while (::read(output[0], &byte, 1) == 1 && byte != '\n')
        line.push_back(byte);
    ::close(output[0]);
    port_ = std::atoi(line.c_str());
}

LoopbackServer::~LoopbackServer() {
    // SIGKILL cannot be ignored, and waitpid reaps the child so no zombie is left.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string LoopbackServer::url(const std::string& path, bool secure) const {
    return (secure ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::string makeTestCertificates() {
    char folder[] = "/tmp/ziduravev-certificates-XXXXXX";
    if (!::mkdtemp(folder))
        return {};
    auto command = std::string(ZIDURAVEV_MAKE_CERTIFICATES) + " " + folder;
    return std::system(command.c_str()) == 0 ? std::string(folder) : std::string();
}

} // namespace ziduravev::test
