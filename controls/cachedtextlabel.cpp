/*
 * Paints plain text from a short list of laid-out texts, most recently used first. Each paint asks
 * drawsPlainText() whether the label is simple enough, and otherwise hands over to QLabel.
 * laidOut() finds or builds the entry for the text and width, and changeEvent() empties the list
 * when the font or layout direction changes.
 */
#include "cachedtextlabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

bool CachedTextLabel::drawsPlainText() const
{
    const QString shown = text();
    const bool rich = textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown));
    // An indent of -1 is QLabel's default, meaning none was set.
    return !shown.isEmpty() && !rich && frameWidth() == 0 && margin() == 0 && indent() == -1 &&
           pixmap().isNull() && !movie() && picture().isNull();
}

// The reference points into m_laidOut, so use it before the next call or clear().
const QStaticText& CachedTextLabel::laidOut(const QString& text, int width)
{
    for (qsizetype i = 0; i < m_laidOut.size(); ++i) {
        if (m_laidOut.at(i).first == text && m_laidOut.at(i).second.textWidth() == width) {
            if (i > 0)
                m_laidOut.move(i, 0);
            return m_laidOut.first().second;
        }
    }
    // As QLabel lays it out: wrapped at words when asked to, each line aligned across the width.
    QString lines = text;
    // Text layout breaks lines at the separator character, not at a newline. The entry is still
    // stored under the unchanged text, which is what later lookups compare.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QStaticText laid(lines);
    laid.setTextFormat(Qt::PlainText);
    // Only the horizontal part is kept; paintEvent() does the vertical placing.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    option.setTextDirection(layoutDirection());
    laid.setTextOption(option);
    laid.setTextWidth(width);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font());
    // At 32 entries the least recently used one makes room.
    if (m_laidOut.size() >= KeptTexts)
        m_laidOut.removeLast();
    m_laidOut.prepend({text, laid});
    return m_laidOut.first().second;
}

void CachedTextLabel::paintEvent(QPaintEvent* event)
{
    if (!drawsPlainText()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    const QStaticText& laid = laidOut(text(), area.width());
    QPainter painter(this);
    // The same font as in prepare(); a different one would force a new layout.
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const qreal height = laid.size().height();
    qreal top = area.top();
    // bottom() is the last pixel inside, hence the + 1: in an area of rows 0 to 39, text 16 high
    // starts at 24, or at 12 when centred.
    if (alignment() & Qt::AlignBottom)
        top = area.bottom() + 1 - height;
    else if (alignment() & Qt::AlignVCenter)
        top = area.top() + (area.height() - height) / 2;
    painter.drawStaticText(QPointF(area.left(), top), laid);
}

void CachedTextLabel::changeEvent(QEvent* event)
{
    // Laid out in the old font or direction: no longer what would be drawn.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        m_laidOut.clear();
    QLabel::changeEvent(event);
}
