// The register tab's grid: one row per meter address and register of the last read range, its
// raw word and its value in a format chosen per row (the profile's for a named register).
// Editing a value asks for its words to be written to that row's meter; what the words are is
// protocol's RegisterWords.
#pragma once

#include <QTableWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/MeterProfile.h"

class QComboBox;

namespace transactions {

class RegisterGrid : public QTableWidget {
    Q_OBJECT
  public:
    enum Column { Address, Register, Name, Raw, Format, Value, ColumnCount };

    explicit RegisterGrid(QWidget* parent = nullptr);

    // Rows for `count` registers of `function` (03 or 04) from `start` at each of `addresses`,
    // named and formatted by `profile`; the rows stay (with their words and chosen formats)
    // when nothing changed.
    void SetRange(uint8_t function, uint16_t start, uint16_t count,
                  const std::vector<uint8_t>& addresses, const vantori::MeterProfile& profile);
    // The words a read of the range at `address` returned, one per row from its first.
    void SetWords(uint8_t address, const std::vector<uint16_t>& words);
    // Rows of no register the profile names show hexadecimal (else unsigned) words, unless
    // their format was chosen.
    void SetHexDefault(bool hex);
    // Chooses the format of `row`: an index of Formats().
    void SetFormat(int row, int format);
    QComboBox* FormatBox(int row) const;

    // The selected rows as tab-separated text, one line each (all rows when none is selected).
    QString SelectedText() const;
    void CopySelection() const;

  signals:
    // The value edited in the row of `reg` at `address` as the words to write from it (one or
    // two).
    void writeRequested(uint8_t address, uint16_t reg, const std::vector<uint16_t>& words);
    // An edited value that cannot be written: why.
    void writeRefused(const QString& why);

  private:
    struct Choice {
        vantori::RegisterFormat format;
        vantori::WordOrder order;
    };
    static const std::vector<Choice>& Choices();
    int DefaultFormat() const;
    void ShowValues();
    void ValueEdited(QTableWidgetItem* item);

    uint8_t m_function = 0;
    uint16_t m_start = 0;
    uint16_t m_count = 0;
    std::vector<uint8_t> m_addresses;
    std::optional<vantori::MeterProfile> m_profile;
    // Per row: the word read, and whether the format follows the default.
    std::vector<std::optional<uint16_t>> m_words;
    std::vector<bool> m_defaultFormat;
    bool m_hexDefault = false;
    bool m_filling = false;
};

}  // namespace transactions
