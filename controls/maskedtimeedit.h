#pragma once

#include <QLineEdit>
#include <QString>

#include <optional>

// A clock-time field HH:MM:SS: the first position takes an optional digit, the others require digits, the
// colons stay in the text and unfilled positions are shown as "_".
//
// text() reads an unfilled position as a blank, the way statements are built from it: a cleared field reads
// "  :  :  " and a one-digit hour typed in the second position reads " 8:05:00". (QLineEdit::text() would
// drop the blanks instead, giving "::" or "8:05:00".) The field is meant to be used through this type, not
// through a QLineEdit pointer.
class MaskedTimeEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskedTimeEdit(QWidget* parent = nullptr);

    // The eight-character text, blanks as spaces.
    QString text() const;

    // Fills the field; a space stands for an unfilled position, so text() round-trips.
    void setText(const QString& text);

    // The text when it is a complete clock time: hours 0-23, minutes and seconds 0-59. A one-digit hour
    // (" 8:05:00") comes back with its leading zero ("08:05:00"), the form the database gives times back in,
    // so the same time compares equal however it was typed; any other valid text comes back as typed.
    // Nothing when a position is unfilled or a value is out of range.
    std::optional<QString> validTime() const;

    // The same check for any text in the field's form.
    static std::optional<QString> ValidTime(const QString& text);
};
