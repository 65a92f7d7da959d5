// One pass of data exchange between a dialog's controls and its members, in the order the
// dialog calls these functions. Saving stops at the first failure: its message is shown, the
// focus moves to the failing control, and every later call does nothing.
#pragma once

#include <QString>
#include <cstdint>

namespace dialogkit {

class Dialog;

class DataExchange {
  public:
    DataExchange(Dialog& dialog, bool saveAndValidate);

    bool SaveAndValidate() const { return m_save; }
    bool Failed() const { return m_failed; }

    // An edit's text, or a combo box's current text (on writing: the item with that text is
    // selected; an editable box without such an item shows the text).
    void Text(int id, QString& value);

    // A number read from the leading characters of the text (white space, sign, digits:
    // "12abc" gives 12). Unsigned: "请输入一个正整数。" when there is no number or it is
    // negative. Signed: "请输入一个整数。" when there is none. A failure leaves `value`.
    void Text(int id, uint32_t& value);
    void Text(int id, int32_t& value);

    // The index of the checked radio button of the group that starts at `firstId`, in
    // template order; -1 when none is checked. Writing checks that button alone.
    void Radio(int firstId, int& index);

    // When saving: "请输入一个 min 至 max 之间的整数。" unless min <= value <= max. Call it after
    // the exchange of the same control; the value is then already in its member.
    void MinMax(int id, int64_t value, int64_t min, int64_t max);

  private:
    void Fail(int id, const QString& message);
    QString ReadText(int id) const;
    void WriteText(int id, const QString& text);

    Dialog& m_dialog;
    bool m_save;
    bool m_failed = false;
};

}  // namespace dialogkit
