/*
 * Keeps meter profiles as TOML files in one folder and turns a key into a profile: the generic
 * one, a sample that comes with the program, or a kept file. Read decides between the three by the
 * key's text, and Stored turns what the file reader reports into a profile or a message. Import
 * and Add both bring in a new file, taking their name from AsciiBase and then FreeName, so neither
 * picks a name already in use. The choice itself is a key in QSettings, stored apart from the
 * files.
 */
#include "profileui/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include "dialogkit/FileFaultText.h"
#include "profiles/ProfileFile.h"

#include <cstring>

namespace profileui {

namespace {

const QString kChosenKey = QStringLiteral("reading/profile");

// `base`.toml, or with "-2", "-3" ... before the suffix when that name is taken in the folder.
QString FreeName(const QString& base) {
    QString file = base + QStringLiteral(".toml");
    // The plain name counts as the first, so numbering starts at 2: with meter.toml and
    // meter-2.toml present, the result is meter-3.toml. Nothing is created here, so the name is
    // free only until some other file takes it.
    for (int n = 2; QFileInfo::exists(ProfileStore::PathOf(file)); ++n)
        file = QStringLiteral("%1-%2.toml").arg(base).arg(n);
    return file;
}

// What the reader found, in the window's words.
StoredProfile Stored(const vantori::ProfileFileResult& read) {
    // Exactly one side is filled in: a profile goes with an empty error. Without one, a structured
    // fault is put into words first, and the reader's own text serves only when there is no such
    // fault.
    if (read.profile)
        return {read.profile, {}};
    return {std::nullopt, read.fault ? dialogkit::FileFaultText(*read.fault)
                                     : QString::fromStdString(read.error)};
}

}  // namespace

QString ProfileStore::Folder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/profiles");
}

QStringList ProfileStore::Files() {
    return QDir(Folder()).entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name);
}

QString ProfileStore::PathOf(const QString& file) {
    return Folder() + QLatin1Char('/') + file;
}

QString ProfileStore::SampleFolder() {
    const QString bin = QCoreApplication::applicationDirPath();
    for (const QString& folder :
         {bin + QStringLiteral("/samples"), bin + QStringLiteral("/../share/vantori/samples")}) {
        // The first folder that exists wins, so samples beside the program hide the installed
        // ones. cleanPath folds the "bin/.." of the second candidate away.
        if (const QFileInfo info(folder); info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return {};
}

std::vector<ProfileStore::Sample> ProfileStore::Samples() {
    const QString folder = SampleFolder();
    if (folder.isEmpty())
        return {};
    std::vector<Sample> samples;
    // The folder also holds other files (a bus set-up): only profiles are offered.
    for (const QString& file :
         QDir(folder).entryList({QStringLiteral("*.toml")}, QDir::Files, QDir::Name)) {
        const QString path = folder + u'/' + file;
        vantori::ProfileFileResult read = vantori::ReadProfileFile(path.toStdString());
        // A file that does not read as a profile is left out without a message.
        if (read.profile)
            samples.push_back(
                {QLatin1String(kSamplePrefix) + file, path, std::move(*read.profile)});
    }
    return samples;
}

bool ProfileStore::IsSample(const QString& key) {
    return key.startsWith(QLatin1String(kSamplePrefix));
}

StoredProfile ProfileStore::Read(const QString& key) {
    // Settled before any file is looked at, so the generic profile is available even when the
    // folder is missing.
    if (key == QLatin1String(kGenericKey))
        return {vantori::GenericProfile(), {}};
    if (IsSample(key)) {
        // Cuts the prefix off: "sample:a.toml" leaves "a.toml".
        const QString file = key.mid(qsizetype(std::strlen(kSamplePrefix)));
        const QString folder = SampleFolder();
        // A sample is named, never found by a path the key could lead elsewhere with.
        if (file.contains(u'/') || file.contains(u'\\') || folder.isEmpty())
            return {std::nullopt, tr("%1：没有这个示例").arg(file)};
        return Stored(vantori::ReadProfileFile((folder + u'/' + file).toStdString()));
    }
    return Stored(vantori::ReadProfileFile(PathOf(key).toStdString()));
}

std::optional<QString> ProfileStore::Import(const QString& path, QString* error) {
    const vantori::ProfileFileResult result = vantori::ReadProfileFile(path.toStdString());
    // The source is read before anything is made on disk, so a bad file leaves no folder and no
    // copy behind. `error` is written only on failure and must not be null.
    if (!result.profile) {
        *error = Stored(result).error;
        return std::nullopt;
    }
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(Folder())) {
        *error = tr("无法建立文件夹 %1").arg(Folder());
        return std::nullopt;
    }
    // A profile imported under a name already kept must not overwrite one the user edited. A
    // source file named only in other letters (电压表.toml) is kept under its profile's name.
    QString base = AsciiBase(QFileInfo(path).completeBaseName());
    if (base.isEmpty())
        base = AsciiBase(QString::fromStdString(result.profile->name));
    const QString name = FreeName(base.isEmpty() ? QStringLiteral("profile") : base);
    QFile file(path);
    // The file is copied as it stands, not written anew from the parsed profile, so its own layout
    // and remarks survive. QFile::copy refuses an existing target, which backs up FreeName's
    // check.
    if (!file.copy(PathOf(name))) {
        *error = tr("无法复制到 %1：%2").arg(PathOf(name), file.errorString());
        return std::nullopt;
    }
    return name;
}

QString ProfileStore::FreeFileName(const QString& name) {
    const QString base = AsciiBase(name);
    return FreeName(base.isEmpty() ? QStringLiteral("profile") : base);
}

QString ProfileStore::AsciiBase(const QString& name) {
    // ASCII letters, digits, '-' and '_' only: such a name is the same file on every system and
    // in every shell, whatever its code page.
    QString base;
    // A '-' in the name takes the second branch too, so runs of it shrink to one. "Meter 3 (new)"
    // becomes "Meter-3-new-" here, and the loops below take the last '-' off.
    for (const QChar c : name.trimmed()) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') || c == u'_';
        if (plain)
            base += c;
        else if (!base.endsWith(u'-'))
            base += u'-';
    }
    while (base.startsWith(u'-'))
        base.remove(0, 1);
    while (base.endsWith(u'-'))
        base.chop(1);
    // The limit is for the base alone: a "-2" and the ".toml" come on top of it.
    return base.left(60);
}

std::optional<QString> ProfileStore::Add(const vantori::MeterProfile& profile, QString* error) {
    const QString file = FreeFileName(QString::fromStdString(profile.name));
    if (const QString why = Write(profile, PathOf(file)); !why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    return file;
}

QString ProfileStore::Write(const vantori::MeterProfile& profile, const QString& path) {
    // The result is not looked at: when the folder cannot be made, the open below fails and gives
    // the reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const std::string text = vantori::ProfileToToml(profile);
    // QSaveFile writes to a temporary file and puts it in place only at commit, so a failed open,
    // a short write or a failed commit leaves an earlier file at `path` as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        return tr("无法写入 %1：%2").arg(path, file.errorString());
    return {};
}

bool ProfileStore::Remove(const QString& file) {
    return QFile::remove(PathOf(file));
}

QString ProfileStore::Chosen() {
    return QSettings().value(kChosenKey, QLatin1String(kGenericKey)).toString();
}

void ProfileStore::SetChosen(const QString& key) {
    // The key is stored unchecked; whether it still leads to a profile shows when Read is given
    // it.
    QSettings().setValue(kChosenKey, key);
}

}  // namespace profileui
