// A real mosquitto as plants run it: a TLS listener with a certificate made here with openssl,
// a password file and no anonymous logins. The password is hashed by mosquitto_passwd from a
// file, so it never stands on a command line, not even the helper's.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "support/MqttBroker.h"

namespace vantori::test {

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A CA, and a server certificate for 127.0.0.1 signed by it, in `dir`; true when openssl made
// them.
inline bool MakeCertificates(const std::string& dir) {
    WriteText(dir + "/san.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string q = " >/dev/null 2>&1";
    const std::string d = "'" + dir + "/";
    return std::system(("openssl req -x509" + ec + " -keyout " + d + "ca.key' -out " + d +
                        "ca.crt' -days 2 -subj /CN=vantori-test-ca" + q)
                           .c_str()) == 0 &&
           std::system(("openssl req" + ec + " -keyout " + d + "server.key' -out " + d +
                        "server.csr' -subj /CN=127.0.0.1" + q)
                           .c_str()) == 0 &&
           std::system(("openssl x509 -req -in " + d + "server.csr' -CA " + d + "ca.crt' -CAkey " +
                        d + "ca.key' -CAcreateserial -out " + d + "server.crt' -days 2 -extfile " +
                        d + "san.ext'" + q)
                           .c_str()) == 0;
}

// Whether what a login broker needs is installed.
inline bool LoginBrokerInstalled() {
    return Broker::Installed() && access("/usr/bin/openssl", X_OK) == 0 &&
           access("/usr/bin/mosquitto_passwd", X_OK) == 0;
}

// A broker on loopback that takes TLS only (its CA is CaFile()) and only `user` with
// `password`. Start() says whether it came up.
class LoginBroker {
  public:
    LoginBroker(const std::string& dir, const std::string& user, const std::string& password)
        : m_dir(dir) {
        if (!MakeCertificates(dir))
            return;
        WriteText(dir + "/passwd", user + ":" + password + "\n");
        if (std::system(("mosquitto_passwd -U '" + dir + "/passwd' >/dev/null 2>&1").c_str()) != 0)
            return;
        // The broker may drop to its own user: the files it reads must be readable to it.
        chmod(dir.c_str(), 0755);
        for (const char* f : {"/ca.crt", "/server.crt", "/server.key", "/passwd"})
            chmod((dir + f).c_str(), 0644);
        m_broker = std::make_unique<Broker>(
            dir, "cafile " + dir + "/ca.crt\ncertfile " + dir + "/server.crt\nkeyfile " + dir +
                     "/server.key\nallow_anonymous false\npassword_file " + dir + "/passwd\n");
    }
    bool Start() { return m_broker && m_broker->Start(); }
    Broker& Get() { return *m_broker; }
    std::string Url(const std::string& prefix) const { return m_broker->Url(prefix, "mqtts"); }
    std::string CaFile() const { return m_dir + "/ca.crt"; }

  private:
    std::string m_dir;
    std::unique_ptr<Broker> m_broker;
};

}  // namespace vantori::test
