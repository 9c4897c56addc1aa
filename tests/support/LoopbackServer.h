#pragma once

// A test server on 127.0.0.1 (loopback_server.py), started for the life of this object.

#include <string>
#include <vector>

namespace ziduravev::test {

class LoopbackServer final {
public:
    explicit LoopbackServer(std::vector<std::string> arguments = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:PORT/path" (https with `secure`).
    std::string url(const std::string& path, bool secure = false) const;

private:
    int pid_ = -1;
    int port_ = 0;
};

// A fresh folder with ca.pem, server.pem and server.key; empty when openssl failed.
std::string makeTestCertificates();

} // namespace ziduravev::test
