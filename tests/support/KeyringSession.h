// Whether a Secret Service runs beside this test: keyring-session.sh (beside this file) starts
// one on a private session bus and says so in VANTORI_TEST_KEYRING ("ready", or why not).
#pragma once

#include <QString>
#include <QtGlobal>

namespace vantori::test {

// Empty when the keyring is there to be used; else why it is not, for a skip's message.
inline QString NoKeyringReason() {
    const QString state = qEnvironmentVariable("VANTORI_TEST_KEYRING");
    if (state == QLatin1String("ready"))
        return {};
    return QStringLiteral("no Secret Service to test with: ") +
           (state.isEmpty() ? QStringLiteral("not run by keyring-session.sh") : state);
}

}  // namespace vantori::test
