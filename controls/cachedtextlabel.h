#pragma once

#include <QLabel>
#include <QList>
#include <QStaticText>

#include <utility>

// A label that lays each of its last few plain texts out once and draws the laid-out text again after:
// the pie's label shows the programs on the air in turn, one a second, and a QLabel shapes its text anew
// at every paint. Rich text, pictures, frames, margins and indents are left to QLabel.
class CachedTextLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    static constexpr int KeptTexts = 32;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool drawsPlainText() const;
    const QStaticText& laidOut(const QString& text, int width);

    QList<std::pair<QString, QStaticText>> m_laidOut; // the latest first
};
