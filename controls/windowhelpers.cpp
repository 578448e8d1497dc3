#include "windowhelpers.h"

#include "querymodel.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QWidget>

#include <algorithm>

int ColumnTitleWidth(const QTableView& grid, int column)
{
    const QHeaderView& header = *grid.horizontalHeader();
    const QString title = grid.model()->headerData(column, Qt::Horizontal).toString();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return header.fontMetrics().horizontalAdvance(title) + 2 * margin + 2;
}

void ShowWindow(QWidget& window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void ConfigureGrid(QTableView& grid, QueryModel& model)
{
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setShowGrid(true);
    grid.verticalHeader()->setVisible(true);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.horizontalHeader()->setStretchLastSection(false);
    // The widths were chosen for the design font; a title must fit whatever the font.
    const auto& columns = model.columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].width > 0)
            grid.setColumnWidth(i, std::max(columns[i].width, ColumnTitleWidth(grid, i)));
    }
}

namespace {

// The design font's line height and the width of a sample of the forms' texts in it (DejaVu Sans, 12 pixels).
constexpr qreal kDesignLineHeight = 14.0;
constexpr qreal kDesignSampleWidth = 232.0;
const QString kSampleText = QStringLiteral("Nome do programa, Duração 00:00:00");

int Scaled(int pixels, qreal factor)
{
    // Unset limits (the widget maximum) stay unset.
    return pixels >= QWIDGETSIZE_MAX ? pixels : qRound(pixels * factor);
}

QSize Scaled(QSize size, qreal factor)
{
    return {Scaled(size.width(), factor), Scaled(size.height(), factor)};
}

void ScaleLimits(QWidget& widget, qreal factor)
{
    // The maximum first: a minimum above the old maximum would be cut back to it.
    widget.setMaximumSize(Scaled(widget.maximumSize(), factor));
    widget.setMinimumSize(Scaled(widget.minimumSize(), factor));
}

// Plain panels hold controls of the form; anything else (grids, combo boxes) owns its inner widgets itself.
bool HoldsFormControls(const QWidget& widget)
{
    const char* className = widget.metaObject()->className();
    return qobject_cast<const QGroupBox*>(&widget) != nullptr || qstrcmp(className, "QWidget") == 0 ||
           qstrcmp(className, "QFrame") == 0;
}

void ScaleControls(QWidget& parent, qreal factor)
{
    if (parent.layout() != nullptr)
        return;
    for (QWidget* child : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QRect place = child->geometry();
        ScaleLimits(*child, factor);
        child->setGeometry(Scaled(place.x(), factor), Scaled(place.y(), factor),
                           Scaled(place.width(), factor), Scaled(place.height(), factor));
        if (HoldsFormControls(*child))
            ScaleControls(*child, factor);
    }
}

void ScaleGrid(QTableView& grid, qreal factor)
{
    QHeaderView& columns = *grid.horizontalHeader();
    QHeaderView& rows = *grid.verticalHeader();
    // A new default size is given to every section: the widths are read before. A query grid's columns start
    // from their drawn widths, not from those already widened for their titles.
    QVector<int> widths;
    const auto* queryModel = qobject_cast<const QueryModel*>(grid.model());
    for (int i = 0; i < columns.count(); ++i) {
        const bool drawn = queryModel != nullptr && i < queryModel->columns().size() &&
                           queryModel->columns().at(i).width > 0;
        widths.append(drawn ? queryModel->columns().at(i).width : columns.sectionSize(i));
    }
    const int lineHeight = grid.fontMetrics().height();
    rows.setMinimumSectionSize(std::min(rows.minimumSectionSize(), lineHeight));
    rows.setDefaultSectionSize(std::max(Scaled(rows.defaultSectionSize(), factor), lineHeight + 4));
    columns.setDefaultSectionSize(Scaled(columns.defaultSectionSize(), factor));
    for (int i = 0; i < columns.count(); ++i) {
        if (!columns.isSectionHidden(i))
            columns.resizeSection(i, std::max(Scaled(widths.at(i), factor), ColumnTitleWidth(grid, i)));
    }
}

class EnterFilter final : public QObject
{
public:
    EnterFilter(QObject* parent, std::function<void()> open) : QObject(parent), m_open(std::move(open)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                m_open();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_open;
};

// Keeps the hint label as large as the view's viewport, shown only while there are no rows to see.
class EmptyHint final : public QObject
{
public:
    EmptyHint(QAbstractItemView& view, const QString& text) : QObject(&view), m_view(view)
    {
        m_label = new QLabel(text, view.viewport());
        m_label->setObjectName(QStringLiteral("dica_vazia"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setMargin(m_label->fontMetrics().height());
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents); // a double click still reaches the grid
        m_label->setForegroundRole(QPalette::PlaceholderText);
        view.viewport()->installEventFilter(this);
        if (QAbstractItemModel* model = view.model()) {
            connect(model, &QAbstractItemModel::modelReset, this, &EmptyHint::update);
            connect(model, &QAbstractItemModel::layoutChanged, this, &EmptyHint::update);
            connect(model, &QAbstractItemModel::rowsInserted, this, &EmptyHint::update);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &EmptyHint::update);
        }
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_label->setGeometry(m_view.viewport()->rect());
        return QObject::eventFilter(watched, event);
    }

private:
    void update()
    {
        // A view that owns its model (a QTableWidget) deletes its viewport, and the label with it, before the
        // model, which resets as it goes.
        if (m_label.isNull())
            return;
        const QAbstractItemModel* model = m_view.model();
        m_label->setGeometry(m_view.viewport()->rect());
        m_label->setVisible(model == nullptr || model->rowCount() == 0);
    }

    QAbstractItemView& m_view;
    QPointer<QLabel> m_label;
};

} // namespace

void ShowHintWhileEmpty(QAbstractItemView& view, const QString& hint)
{
    new EmptyHint(view, hint);
}

void OpenOnEnter(QAbstractItemView& view, std::function<void()> open)
{
    view.installEventFilter(new EnterFilter(&view, std::move(open)));
}

qreal FontScale(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal factor = std::max(metrics.height() / kDesignLineHeight,
                                  metrics.horizontalAdvance(kSampleText) / kDesignSampleWidth);
    // Within a hundredth of the design font the forms are drawn as they are.
    return factor < 1.01 ? 1.0 : factor;
}

void FitFormToFont(QWidget& form)
{
    const qreal factor = FontScale(form.font());
    if (factor <= 1.0)
        return;
    const bool fixedSize = form.minimumSize() == form.maximumSize();
    const QScreen* screen = form.screen();
    const bool centred =
        screen != nullptr &&
        (form.geometry().center() - screen->availableGeometry().center()).manhattanLength() <= 2;
    const QSize drawnSize = form.size();

    for (QTableView* grid : form.findChildren<QTableView*>())
        ScaleGrid(*grid, factor);
    if (auto* window = qobject_cast<QMainWindow*>(&form); window != nullptr && window->centralWidget()) {
        ScaleLimits(*window->centralWidget(), factor);
        ScaleControls(*window->centralWidget(), factor);
    } else {
        ScaleControls(form, factor);
    }

    QSize size = Scaled(drawnSize, factor);
    if (QLayout* layout = form.layout()) {
        layout->invalidate();
        // A main window's own layout holds the menu bar, whose height follows the font, not the factor.
        size = qobject_cast<QMainWindow*>(&form) ? form.sizeHint() : size.expandedTo(form.sizeHint());
    }
    if (fixedSize) {
        form.setFixedSize(size);
    } else {
        form.setMinimumSize(Scaled(form.minimumSize(), factor));
        form.resize(size);
    }
    if (centred)
        form.move(screen->availableGeometry().center() - form.rect().center());
}
