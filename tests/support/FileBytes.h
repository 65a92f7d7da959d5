// File and byte helpers shared by the tests that save, load and capture.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <random>

namespace vantori::test {

// The file's bytes, or "<unreadable>" when it cannot be opened.
inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// `n` pseudo-random bytes, the same for the same seed.
inline QByteArray Random(qsizetype n, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (auto& c : b)
        c = static_cast<char>(rng());
    return b;
}

}  // namespace vantori::test
