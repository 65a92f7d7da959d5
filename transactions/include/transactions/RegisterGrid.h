// The register tab's grid: one row per meter address and register of the last read range, its
// raw word and its value in a format chosen per row (the profile's for a named register).
// Registers are written in the tab's number base. Editing a value asks for its words to be
// written to that row's meter; what the words are is protocol's RegisterWords. Rows whose last
// read failed keep the words read before, greyed, with the failure as their tooltip.
#pragma once

#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "protocol/MeterProfile.h"

class QAction;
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
    // The words a read with `function` (03 or 04) from `start` at `address` returned: the rows
    // of those registers take them (rows of the other function's table are left alone).
    void SetWords(uint8_t address, uint8_t function, uint16_t start,
                  const std::vector<uint16_t>& words);
    // A read of `count` registers from `start` at `address` failed (`why` words it, again at a
    // change of language): its rows keep their words, greyed, until a read gives them new ones.
    void MarkFailed(uint8_t address, uint8_t function, uint16_t start, uint16_t count,
                    std::function<QString()> why);
    // The tab's number base: registers are written in it, and rows of no register the profile
    // names show hexadecimal (else unsigned) words, unless their format was chosen.
    void SetHexBase(bool hex);
    // A register number as the grid writes it in its base ("0010" or "16").
    QString RegisterText(uint32_t reg) const;
    // The grid's words in the language now installed; cells and choices stay.
    void Retranslate();
    // Chooses the format of `row`: an index of Formats().
    void SetFormat(int row, int format);
    QComboBox* FormatBox(int row) const;
    // The formats a row offers, in the language now installed.
    static QStringList ChoiceLabels();

    // The column headers and then the selected rows as tab-separated text, one line each (all
    // rows when none is selected).
    QString SelectedText() const;
    void CopySelection() const;

  signals:
    // The value edited in the row of `reg` at `address` as the words to write from it (one or
    // two).
    void writeRequested(uint8_t address, uint16_t reg, const std::vector<uint16_t>& words);
    // An edited value that cannot be written: the text typed, the row's format (an index of
    // ChoiceLabels()) and its register.
    void writeRefused(const QString& value, int format, uint16_t reg);

  private:
    struct Choice {
        vantori::RegisterFormat format;
        vantori::WordOrder order;
    };
    static const std::vector<Choice>& Choices();
    int DefaultFormat() const;
    // The row of register `reg` at `address`, or -1.
    int RowOf(uint8_t address, uint32_t reg) const;
    void ShowRegisters();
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
    std::vector<std::function<QString()>> m_failed;  // per row: why its last read failed
    bool m_hexBase = false;
    QAction* m_copy;
    bool m_filling = false;
};

}  // namespace transactions
