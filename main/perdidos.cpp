/*
 * Shows the missed airings in a table and lets the user empty the list. Opening the window and
 * activating it both end in fillList, which reads the stored list, rebuilds the rows only if their
 * keys changed, updates the summary and marks the unseen airings as seen. Clearing asks first,
 * empties the store and fills again through the same path. m_cleared carries the fact of a
 * clearing from clearClick to fillList, so the summary can tell a list just emptied from one that
 * had nothing in it. listChanged goes out after a clearing and after unseen airings were marked.
 */
#include "perdidos.h"
#include "ui_perdidos.h"

#include "clock.h"
#include "dialogs.h"
#include "missedairings.h"
#include "regional.h"
#include "services.h"
#include "weekdaynames.h"
#include "windowhelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace {

const QString kCaption = QStringLiteral("Perdidos");

constexpr int kColumnData = 0;
constexpr int kColumnHorario = 1;
constexpr int kColumnPrograma = 2;
constexpr int kColumnCanal = 3;

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out Qt::ItemIsEditable keeps the user from typing over a cell that can still be
    // selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// "sexta, 18/12/2026": over a week of airings the weekday tells them apart at a glance.
QString DayText(const QDate& date)
{
    return WeekdayNames.at(std::size_t(WeekdayNumber(date))) + QStringLiteral(", ") + DateText(date);
}

QString ClearQuestion(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Limpar a lista? O programa perdido será retirado dela.");
    return QStringLiteral("Limpar a lista? Os %1 programas perdidos serão retirados dela.").arg(count);
}

} // namespace

Tfrm_perdidos::Tfrm_perdidos(Services& services, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_services(services), m_ui(std::make_unique<Ui::Tfrm_perdidos>())
{
    m_ui->setupUi(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QTableWidget& grid = *m_ui->missedGrid;
    QHeaderView& columns = *grid.horizontalHeader();
    columns.setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of all columns and would undo the stretch.
    columns.setSectionResizeMode(kColumnPrograma, QHeaderView::Stretch);
    ShowHintWhileEmpty(
        grid,
        QStringLiteral("Nenhum programa perdido nos últimos %1 dias.").arg(MissedAiringsList::KeptDays));
    m_ui->summaryLabel->hide();

    connect(m_ui->clearButton, &QPushButton::clicked, this, &Tfrm_perdidos::clearClick);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &Tfrm_perdidos::closeClick);
}

Tfrm_perdidos::~Tfrm_perdidos() = default;

bool Tfrm_perdidos::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_errorBoxActivation.takeActivation())
        FormActivate();
    return QWidget::event(event);
}

void Tfrm_perdidos::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, as when a minimised window is restored. It
    // is no new opening, so m_cleared and the size stay as they are.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void Tfrm_perdidos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_perdidos::FormShow()
{
    // Reset before FormActivate, because fillList reads it to choose the summary.
    m_cleared = false;
    fitToScreen();
    FormActivate();
}

void Tfrm_perdidos::FormActivate()
{
    if (!RunGuarded(m_services.dialogs, [this] { fillList(); }))
        m_errorBoxActivation.handlerFailed();
}

void Tfrm_perdidos::clearClick()
{
    RunGuarded(m_services.dialogs, [this] {
        // The question is about the list as it is now, which the window shows behind it.
        fillList();
        const int count = m_ui->missedGrid->rowCount();
        // An empty list returns here without a question.
        if (count == 0 ||
            !m_services.dialogs.confirm(ClearQuestion(count), kCaption, Dialogs::Icon::Question))
            return;
        MissedAiringsList(m_services.settings).clear();
        // Set before the refill: fillList then finds no airings and shows "A lista foi limpa."
        // instead of hiding the summary.
        m_cleared = true;
        fillList();
        emit listChanged();
    });
}

void Tfrm_perdidos::closeClick()
{
    close();
}

void Tfrm_perdidos::fillList()
{
    MissedAiringsList list(m_services.settings);
    const QVector<MissedAiring> airings = list.entries(m_services.clock.now());
    QStringList keys;
    for (const MissedAiring& airing : airings)
        keys.append(airing.key());
    // An activation that finds the same list keeps the rows, and with them the place the user scrolled to.
    if (keys != m_shownKeys) {
        m_shownKeys = keys;
        QTableWidget& grid = *m_ui->missedGrid;
        // Going through zero rows drops the old items, so no cell of the former list survives.
        grid.setRowCount(0);
        grid.setRowCount(int(airings.size()));
        for (int row = 0; row < airings.size(); ++row) {
            const MissedAiring& airing = airings.at(row);
            grid.setItem(row, kColumnData, Cell(DayText(airing.start.date())));
            grid.setItem(row, kColumnHorario, Cell(airing.start.time().toString(QStringLiteral("HH:mm"))));
            grid.setItem(row, kColumnPrograma, Cell(airing.program));
            grid.setItem(row, kColumnCanal,
                         Cell(airing.channel + QStringLiteral(" (") + airing.number + QLatin1Char(')')));
        }
    }
    // An airing missed after a clearing ends that state, so the cleared message does not come back
    // if the list is later found empty.
    if (!airings.isEmpty())
        m_cleared = false;
    QLabel& summary = *m_ui->summaryLabel;
    if (!airings.isEmpty())
        summary.setText(QStringLiteral("%1 nos últimos %2 dias, do mais antigo ao mais recente.")
                            .arg(MissedCountText(int(airings.size())))
                            .arg(MissedAiringsList::KeptDays));
    else if (m_cleared)
        summary.setText(QStringLiteral("A lista foi limpa."));
    // With no airings and no clearing the label keeps its old text, but hidden.
    summary.setVisible(!airings.isEmpty() || m_cleared);
    m_ui->clearButton->setEnabled(!airings.isEmpty());

    // What the window shows has been seen: the tray stops counting it.
    if (list.unseenCount() > 0) {
        // Marked before the signal, so a slot that runs on it comes after the change.
        list.markSeen();
        emit listChanged();
    }
}

// However the desktop's font has grown the window, it opens wholly on the screen; the table scrolls instead.
void Tfrm_perdidos::fitToScreen()
{
    const QScreen* screen = this->screen();
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    // The window manager's frame is known only once the window has been shown: until then a title bar's worth
    // and thin borders are kept free.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(16, 48));
    // In a room of 1280x720 with the 16x48 allowance, the window gets at most 1264x672. The
    // minimum size hint is applied last and wins, even over the room.
    resize(size().boundedTo(room.size() - frame).expandedTo(minimumSizeHint()));
    // A window already wholly in the room stays where the user put it.
    if (!room.contains(frameGeometry()))
        move(room.center() - rect().center());
}
