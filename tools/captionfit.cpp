/*
 * Measures the captions of a laid-out window against the room their controls give them and returns
 * one message for each misfit found. ClippedTexts walks the window's descendants and hands each
 * visible one to the check for its class. Each check works out a needed size and a room in pixels,
 * compares them, and appends to the string list passed through all of them. Sizes come from the
 * widgets' current geometry, fonts and style, so the window has to be shown, with its layout
 * settled, before the call.
 */
#include "captionfit.h"

#include "qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QtMath>
#include <QToolButton>

namespace {

// Climbs from the widget to the window, prepending names, so the result reads from the outside in:
// a label "url" in a group "guide" of a window "options" gives "options.guide.url". For the window
// itself the loop does not run and only its own name is left.
QString Path(const QWidget& widget, const QWidget& window)
{
    QStringList names;
    for (const QWidget* w = &widget; w != nullptr && w != &window; w = w->parentWidget()) {
        // Unnamed containers and Qt's internal "qt_" children are left out, so an unnamed widget
        // is reported under its nearest named ancestor.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            names.prepend(w->objectName());
    }
    names.prepend(window.objectName());
    return names.join(u'.');
}

// Both sizes go into the message, since a text can fail on its height alone while its width fits.
QString Report(const QWidget& widget, const QWidget& window, const QString& text, const QSize& needed,
               const QSize& room)
{
    return QStringLiteral("%1: \"%2\" precisa de %3x%4, tem %5x%6")
        .arg(Path(widget, window), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// The width by the text's advance, as the controls lay their text out; the height by its lines.
QSize TextSize(const QFontMetrics& metrics, const QString& text, bool mnemonic)
{
    // With mnemonics, "&Save" is measured as "Save" and "A && B" as "A & B", because a marker
    // takes no room on screen. Without them the ampersand is kept and counted.
    QString shown = text;
    if (mnemonic)
        shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    int width = 0;
    const QStringList lines = shown.split(u'\n');
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // An empty text still splits into one empty line, so it comes out as zero wide and one line
    // high.
    return {width, metrics.height() * int(lines.size())};
}

// An exact match counts as fitting; one pixel over in either direction does not.
bool Fits(const QSize& needed, const QSize& room)
{
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Plain unwrapped text is measured by font metrics; rich or wrapped text is laid out in a
// QTextDocument, as its height depends on markup and line breaks.
void CheckLabel(const QLabel& label, const QWidget& window, QStringList& clipped)
{
    const QString text = label.text();
    if (text.isEmpty() || !label.pixmap().isNull())
        return;
    const int margin = label.margin();
    const QSize room = label.contentsRect().adjusted(margin, margin, -margin, -margin).size();
    // AutoText leaves the choice to the content, so the same guess is made here with
    // Qt::mightBeRichText; otherwise tags would be measured as visible characters.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich || label.wordWrap()) {
        QTextDocument document;
        document.setDefaultFont(label.font());
        // A QTextDocument has a margin of its own by default, which would be added to the needed
        // size.
        document.setDocumentMargin(0);
        if (rich)
            document.setHtml(text);
        else
            document.setPlainText(text);
        // Fixing the width to the room makes the document break its lines there, so its height
        // below is that of the wrapped text.
        if (label.wordWrap())
            document.setTextWidth(room.width());
        // Wrapped text may take all the lines it needs, but a single word must fit across.
        int width = qCeil(document.idealWidth());
        if (label.wordWrap()) {
            // The ideal width of the wrapped layout is replaced by the widest word: in a room of
            // 100, words of 60, 30 and 120 need 120 and are reported, while 60, 30 and 80 pass on
            // width.
            width = 0;
            for (const QString& word :
                 document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+"))))
                width = std::max(width, label.fontMetrics().horizontalAdvance(word));
        }
        needed = QSize(width, qCeil(document.size().height()));
    } else {
        // QLabel treats an ampersand as a mnemonic only when it has a buddy; in other labels it is
        // drawn.
        needed = TextSize(label.fontMetrics(), text, label.buddy() != nullptr);
    }
    if (!Fits(needed, room))
        clipped << Report(label, window, text, needed, room);
}

// The room the style gives a button's text and icon, and what they take.
void CheckButton(const QAbstractButton& button, const QWidget& window, QStringList& clipped)
{
    const QString text = button.text();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = button.fontMetrics();
    QSize needed = TextSize(metrics, text, true);
    const bool hasIcon = !button.icon().isNull();
    // The icon and a gap of 4 widen the need but not its height: a text of 50 with an icon of 16
    // needs 70.
    if (hasIcon)
        needed.rwidth() += button.iconSize().width() + 4;
    // Mirrored, a push button places its icon by the centred label but its text from the edge: the two
    // overlap however wide the button is.
    if (hasIcon && qobject_cast<const QPushButton*>(&button) != nullptr &&
        button.layoutDirection() != QGuiApplication::layoutDirection()) {
        clipped << QStringLiteral("%1: \"%2\" com o ícone espelhado, sobre o texto")
                       .arg(Path(button, window), text);
        // The overlap does not depend on size, so measuring the button as well would add nothing.
        return;
    }

    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QRect room;
    // The style is asked for the contents of the matching control, so that frames and the check or
    // radio indicator are not counted as room for text.
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        // The features must be set before the style is asked, since a style may take the default
        // button's frame out of the contents.
        if (push->isDefault() || push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    } else if (qobject_cast<const QCheckBox*>(&button) != nullptr) {
        room = button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
    } else if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
        room = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    } else if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        // Only the icon is drawn in this mode, so the text cannot be clipped. With no icon the
        // text is still checked.
        if (hasIcon && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        room = button.rect().adjusted(frame, frame, -frame, -frame);
    } else {
        room = button.rect();
    }
    if (!Fits(needed, room.size()))
        clipped << Report(button, window, text, needed, room.size());
}

void CheckGroupBox(const QGroupBox& box, const QWidget& window, QStringList& clipped)
{
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(box.alignment());
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The check box has to be among the subcontrols for the style to leave space for it before the
    // label.
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    // The style sizes the label's rectangle by the text itself; what cuts a title off is the box's edge.
    const QRect label =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The room runs from where the label starts to the right edge of the box: a label at x 9 in a
    // box 120 wide has 111 pixels, however long the title is.
    const QRect room =
        QRect(label.topLeft(), QPoint(box.rect().right(), label.bottom())).intersected(box.rect());
    const QSize needed = TextSize(box.fontMetrics(), box.title(), true);
    if (!Fits(needed, room.size()))
        clipped << Report(box, window, box.title(), needed, room.size());
}

// Only the current text is measured, not the other entries of the list.
void CheckComboBox(const QComboBox& combo, const QWidget& window, QStringList& clipped)
{
    const QString text = combo.currentText();
    if (text.isEmpty())
        return;
    QSize room;
    if (const QLineEdit* edit = combo.lineEdit()) {
        // A line edit keeps two pixels each side of its text.
        const QMargins margins = edit->textMargins();
        room = edit->contentsRect().marginsRemoved(margins).adjusted(2, 0, -2, 0).size();
    } else {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.currentText = text;
        option.editable = false;
        option.frame = combo.hasFrame();
        room = combo.style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
                   .size();
        // The style's edit field includes the current item's icon, so the icon and its gap come
        // off the room.
        if (!combo.itemIcon(combo.currentIndex()).isNull())
            room.rwidth() -= combo.iconSize().width() + 4;
    }
    const QSize needed(combo.fontMetrics().horizontalAdvance(text), combo.fontMetrics().height());
    if (!Fits(needed, room))
        clipped << Report(combo, window, text, needed, room);
}

// Judges columns one at a time, then the grid as a whole. A column can add up to two messages, one
// for its title and one for its first clipped cell.
void CheckGrid(const QTableView& grid, const QWidget& window, QStringList& clipped)
{
    const QAbstractItemModel* model = grid.model();
    if (model == nullptr)
        return;
    const QHeaderView& header = *grid.horizontalHeader();
    const int headerMargin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    // The cell text keeps the focus margin plus one pixel on each side: a margin of 2 gives 6 in
    // all, so a text of 80 needs a column of 86.
    const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const QFontMetrics cellMetrics = grid.fontMetrics();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid.isColumnHidden(column) || grid.columnWidth(column) == 0)
            continue;
        const QString name = QStringLiteral("%1[%2]").arg(Path(grid, window)).arg(column);
        const int width = grid.columnWidth(column);
        // A hidden header shows no titles, so only the cells are checked then.
        if (header.isVisible()) {
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            const QSize needed = TextSize(header.fontMetrics(), title, false);
            const QSize room(width - 2 * headerMargin, header.height());
            if (!title.isEmpty() && !Fits(needed, room))
                clipped << QStringLiteral("%1: título \"%2\" precisa de %3, tem %4")
                               .arg(name, title)
                               .arg(needed.width())
                               .arg(room.width());
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            if (grid.isRowHidden(row))
                continue;
            // Rows scrolled out of view are checked too, as the text comes from the model and not
            // from the screen.
            const QString text = model->index(row, column).data().toString();
            const int needed = cellMetrics.horizontalAdvance(text) + cellMargin;
            if (!text.isEmpty() && (needed > width || cellMetrics.height() > grid.rowHeight(row))) {
                clipped << QStringLiteral("%1: célula \"%2\" precisa de %3x%4, tem %5x%6")
                               .arg(name, text)
                               .arg(needed)
                               .arg(cellMetrics.height())
                               .arg(width)
                               .arg(grid.rowHeight(row));
                break; // one cell names the column
            }
        }
    }
    // Columns that each hold their text can still be too wide together, which the loop above does
    // not see.
    if (grid.horizontalScrollBar()->isVisible())
        clipped << QStringLiteral("%1: as colunas (%2) não cabem na largura (%3)")
                       .arg(Path(grid, window))
                       .arg(header.length())
                       .arg(grid.viewport()->width());
}

void CheckTitle(const QWidget& window, QStringList& clipped)
{
    const QString title = window.windowTitle();
    const int needed = TitleBarWidth(title);
    if (!title.isEmpty() && needed > window.width())
        clipped << QStringLiteral("%1: título da janela \"%2\" precisa de %3, tem %4")
                       .arg(window.objectName(), title)
                       .arg(needed)
                       .arg(window.width());
}

} // namespace

// The window must be a top-level one: children are kept only if their window() is this widget. An
// empty list means no check found a misfit; otherwise the title's message comes first, then the
// controls in findChildren order.
QStringList ClippedTexts(const QWidget& window, WindowTitle title)
{
    QStringList clipped;
    if (title == WindowTitle::Checked)
        CheckTitle(window, clipped);
    for (const QWidget* widget : window.findChildren<const QWidget*>()) {
        // Visibility is asked relative to the window, which drops controls on hidden pages; the
        // second test drops dialogs and popups that are children but windows of their own.
        if (!widget->isVisibleTo(&window) || widget->window() != &window)
            continue;
        // The line edit of a combo box is judged with its combo box.
        if (qobject_cast<const QComboBox*>(widget->parentWidget()) != nullptr)
            continue;
        // Widgets of other classes match no branch and are passed over.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            CheckLabel(*label, window, clipped);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            CheckButton(*button, window, clipped);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            CheckGroupBox(*box, window, clipped);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            CheckComboBox(*combo, window, clipped);
        else if (const auto* grid = qobject_cast<const QTableView*>(widget))
            CheckGrid(*grid, window, clipped);
    }
    return clipped;
}
