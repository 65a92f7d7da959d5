// The meter profiles the program keeps: the built-in generic one and the imported ones, each a
// TOML file in AppDataLocation/profiles, and which of them is chosen (QSettings
// "reading/profile": the file's name, or "generic").
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "protocol/MeterProfile.h"

namespace profileui {

// The stored choice's value for the built-in generic profile.
inline constexpr char kGenericKey[] = "generic";
// A sample profile that came with the program is chosen as this and its file's name.
inline constexpr char kSamplePrefix[] = "sample:";

// A profile read from the store: `profile` set, or `error`: what the file reader found, in the
// window's language.
struct StoredProfile {
    std::optional<vantori::MeterProfile> profile;
    QString error;
};

class ProfileStore {
    Q_DECLARE_TR_FUNCTIONS(profileui::ProfileStore)

  public:
    // The folder the imported profiles live in (made when first written to).
    static QString Folder();
    // The file names (not paths) of the kept profiles, sorted.
    static QStringList Files();
    static QString PathOf(const QString& file);

    // The sample profiles that come with the program: samples/ beside the program (Windows), or
    // share/vantori/samples/ beside its bin/ (an installed package); empty when neither exists.
    static QString SampleFolder();
    // The samples there that read as profiles, sorted by file: each key ("sample:NAME.toml"),
    // its path and the profile read.
    struct Sample {
        QString key;
        QString path;
        vantori::MeterProfile profile;
    };
    static std::vector<Sample> Samples();
    static bool IsSample(const QString& key);

    // `key` ("generic", "sample:NAME.toml" or a kept file's name) read: the generic profile, or the
    // file's profile or the reader's message ("PATH:LINE: what is wrong", in the window's words).
    static StoredProfile Read(const QString& key);

    // Reads the .toml file at `path` and copies it into the folder under its own name made
    // ASCII as FreeFileName makes it (the profile's name when the file's has no ASCII letter or
    // digit). The new file's name, or nullopt with the reader's message (or the copy's failure)
    // in `error`; nothing is kept.
    static std::optional<QString> Import(const QString& path, QString* error);

    // A file name for a new kept profile called `name`: its ASCII letters, digits and '_', each
    // run of other characters one '-' (so no name leads out of the folder), "profile" when none
    // is left, with "-2", "-3" ... when the name is taken; ".toml" at the end.
    static QString FreeFileName(const QString& name);
    // `name`'s ASCII letters, digits and '_', each run of other characters one '-', none at
    // either end, at most 60 characters; empty when nothing is left.
    static QString AsciiBase(const QString& name);
    // Keeps `profile` in a new file named after it (FreeFileName); its name, or nullopt with
    // why in `error`.
    static std::optional<QString> Add(const vantori::MeterProfile& profile, QString* error);

    // Writes `profile` as a profile file to `path`, atomically. Empty, or why it failed.
    static QString Write(const vantori::MeterProfile& profile, const QString& path);
    // Removes a kept profile's file; false when it could not.
    static bool Remove(const QString& file);

    // The stored choice ("generic" when none) and storing one.
    static QString Chosen();
    static void SetChosen(const QString& key);
};

}  // namespace profileui
