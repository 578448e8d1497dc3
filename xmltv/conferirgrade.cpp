/*
 * Shows where the stored schedule and the guide differ, and writes the differences the user marks
 * into the schedule. runCheck picks the guide: the one the import window holds, or the kept copy,
 * whose loaded signal calls runCheck again once it has been read. checkAgainst then compares,
 * fills m_rows and the grid, and sets the labels. m_rows and the grid's rows go by the same index,
 * which currentMarks and applyButtonClick rely on. Applying queues statements in the writer, runs
 * them and checks again.
 */
#include "conferirgrade.h"
#include "ui_conferirgrade.h"

#include "appwindows.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "followedtitles.h"
#include "guidecheckstatements.h"
#include "guidewatch.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "monitor.h"
#include "oneoffreminders.h"
#include "ruleairings.h"
#include "scheduledslots.h"
#include "schedulewriter.h"
#include "services.h"
#include "weekdaynames.h"
#include "xmltvloader.h"
#include "xmltvmapping.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The columns of the list; the first carries the row's mark.
constexpr int kColumnPrograma = 0;
constexpr int kColumnCanal = 1;
constexpr int kColumnDia = 2;
constexpr int kColumnHora = 3;
constexpr int kColumnDuracao = 4;
constexpr int kColumnDiferenca = 5;

// A program that does not air this week may be back next week: dropping it is left to the user's choice.
bool InitialMark(GuideChange change)
{
    return change != GuideChange::NotAiring && change != GuideChange::Confirmed;
}

QString Minutes(const QString& clock)
{
    // Drops the seconds: "21:30:00" is shown as "21:30".
    return clock.left(5);
}

QString WeekdayTitle(int weekday)
{
    QString name = WeekdayNames.at(std::size_t(weekday));
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without ItemIsEditable the text cannot be changed in place; fillGrid adds the check box to
    // the cells that need one.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString DifferenceCount(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("nenhuma diferença entre a grade e o guia.");
    if (count == 1)
        return QStringLiteral("1 diferença entre a grade e o guia.");
    return QStringLiteral("%1 diferenças entre a grade e o guia.").arg(count);
}

QString UncheckedWeekdaysText(const QList<int>& weekdays)
{
    if (weekdays.isEmpty())
        return QString();
    // Seven unchecked days are the whole week, so the guide had nothing to compare and the text
    // says so instead of listing the days.
    if (weekdays.size() == 7)
        return QStringLiteral("O guia não tem programas nos canais associados aos canais cadastrados: nenhum "
                              "dia foi conferido.");
    if (weekdays.size() == 1)
        return QStringLiteral("O guia não cobre %1: esse dia não foi conferido.")
            .arg(WeekdayNameList(weekdays));
    return QStringLiteral("O guia não cobre %1: esses dias não foram conferidos.")
        .arg(WeekdayNameList(weekdays));
}

} // namespace

Tfrm_conferirgrade::Tfrm_conferirgrade(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_services(services), m_windows(windows), m_ui(std::make_unique<Ui::Tfrm_conferirgrade>()),
      m_keptCopy(std::make_unique<XmltvLoader>())
{
    m_ui->setupUi(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_ui->differencesGrid->horizontalHeader()->setStretchLastSection(true);
    m_ui->differencesGrid->verticalHeader()->hide();
    m_ui->uncheckedWeekdaysLabel->hide();
    m_ui->vanishedOneOffsLabel->hide();

    connect(m_ui->applyButton, &QPushButton::clicked, this, &Tfrm_conferirgrade::applyButtonClick);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &Tfrm_conferirgrade::cancelButtonClick);
    // clicked comes from the user's click alone, not from setChecked in code.
    connect(m_ui->showConfirmed, &QCheckBox::clicked, this, &Tfrm_conferirgrade::showConfirmedClick);
    // A guide read while this window is open is the one to check against now.
    connect(windows.frm_importarxmltv.get(), &Tfrm_importarxmltv::guideLoaded, this, [this] {
        // A hidden window needs no check now, as FormShow runs one when it is next shown.
        if (isVisible())
            RunGuarded(m_services.dialogs, [this] { runCheck(true); });
    });
    // So is a guide the refresh kept meanwhile.
    connect(&windows.monitor->guideWatch().refresh(), &GuideRefresh::refreshed, this, [this] {
        if (isVisible())
            RunGuarded(m_services.dialogs, [this] { runCheck(true); });
    });
    connect(m_keptCopy.get(), &XmltvLoader::loaded, this, [this] {
        m_keptCopyAt = m_keptCopyReading;
        if (isVisible())
            RunGuarded(m_services.dialogs, [this] { runCheck(m_keepMarksAfterRead); });
        else
            m_keptCopy->releaseGuide();
    });
    connect(m_keptCopy.get(), &XmltvLoader::failed, this, [this](const QString& message) {
        m_ui->summaryLabel->setText(QStringLiteral("A cópia guardada do guia não pôde ser lida."));
        m_windows.monitor->guideWatch().refresh().keptCopyUnreadable(); // kept anew at the next refresh
        m_services.dialogs.message(message, QStringLiteral("Erro!"), Dialogs::Icon::Error);
    });
}

Tfrm_conferirgrade::~Tfrm_conferirgrade() = default;

void Tfrm_conferirgrade::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Running FormShow then would check with keepMarks false and lose the marks the user has set.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_conferirgrade::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A large guide holds much memory; it is read again when next needed.
    m_keptCopy->releaseGuide();
    // An invalid time sends runCheck to read the file again; left as it was, it would still match
    // the settings and the released guide would be used.
    m_keptCopyAt = QDateTime();
}

void Tfrm_conferirgrade::FormShow()
{
    RunGuarded(m_services.dialogs, [this] {
        // What the tray told of is being looked at now.
        m_windows.monitor->guideWatch().markSeen();
        // A newly opened window starts from the initial marks, not from those left when it was
        // last closed.
        runCheck(false);
    });
}

void Tfrm_conferirgrade::showConfirmedClick()
{
    // The check itself takes the box's state and decides whether confirmed slots are listed, so a
    // click runs it again rather than hiding rows.
    RunGuarded(m_services.dialogs, [this] { runCheck(true); });
}

void Tfrm_conferirgrade::cancelButtonClick()
{
    RunGuarded(m_services.dialogs, [this] { close(); });
}

QList<bool> Tfrm_conferirgrade::currentMarks() const
{
    // One entry for each grid row, in the order of m_rows. A confirmed row was never given a check
    // state, so it reads as unchecked.
    QList<bool> marks;
    const QTableWidget& grid = *m_ui->differencesGrid;
    for (int row = 0; row < grid.rowCount(); ++row)
        marks.append(grid.item(row, kColumnPrograma)->checkState() == Qt::Checked);
    return marks;
}

void Tfrm_conferirgrade::runCheck(bool keepMarks)
{
    const Tfrm_importarxmltv& import = *m_windows.frm_importarxmltv;
    const KeptGuide kept = KeptGuide::read(m_services.settings);
    // Both are needed: the file to read, and the time that tells which copy it is and how it
    // compares with the imported guide.
    const bool haveCopy = QFileInfo(keptCopyPath()).isFile() && kept.keptAt.isValid();
    const XmltvGuide* imported = import.loadedGuide();
    // The newer guide wins, and the imported one on a tie: imported at 10:00 with a copy kept at
    // 09:00, the import is used; once a refresh keeps a copy at 11:00, the copy is.
    if (imported && (!haveCopy || import.loadedAt() >= kept.keptAt))
        return checkAgainst(*imported, import.loadedSource(), keepMarks);
    if (!haveCopy)
        return showNoGuide();
    // The copy in memory serves while its time equals the one in the settings; after a refresh
    // they differ and the new file is read.
    if (m_keptCopyAt.isValid() && m_keptCopyAt == kept.keptAt)
        return checkAgainst(m_keptCopy->guide(),
                            QStringLiteral("%1 (cópia guardada em %2)")
                                .arg(kept.source, kept.keptAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))),
                            keepMarks);
    // Returns before there is a result: the grid keeps its rows until the loaded handler calls
    // runCheck again.
    readKeptCopy(keepMarks);
}

QString Tfrm_conferirgrade::keptCopyPath() const
{
    return m_windows.monitor->guideWatch().refresh().keptCopyPath();
}

void Tfrm_conferirgrade::readKeptCopy(bool keepMarks)
{
    // Set even when a read is under way, so the latest request decides whether the marks are kept
    // when it finishes.
    m_keepMarksAfterRead = keepMarks;
    if (m_keptCopy->running())
        return;
    // Stays invalid until the loaded handler sets it, so a failed read leaves no time that
    // runCheck could match.
    m_keptCopyAt = QDateTime();
    // Noted as the read starts: if the settings hold a later time when it ends, runCheck sees the
    // two differ and does not take this guide for the current copy.
    m_keptCopyReading = KeptGuide::read(m_services.settings).keptAt;
    m_ui->summaryLabel->setText(QStringLiteral("Lendo a cópia guardada do guia..."));
    m_keptCopy->start(keptCopyPath());
}

void Tfrm_conferirgrade::checkAgainst(const XmltvGuide& guide, const QString& source, bool keepMarks)
{
    // Both are taken before m_rows is replaced and the grid refilled, since a row and its mark are
    // paired by index alone.
    const QList<GuideDifference> before = m_rows;
    const QList<bool> marksBefore = currentMarks();

    Connection& connection = m_services.connection;
    const QHash<QString, QString> mapping = GuideMapping(guide, connection);
    const GuideCheckResult result = CheckScheduleAgainstGuide(
        guide, mapping, ReadScheduledSlots(connection), FollowedTitles(connection.handle()).load(),
        QTimeZone::systemTimeZone(), m_ui->showConfirmed->isChecked());

    // A row listed before keeps the user's mark; a new one starts at its own.
    m_rows = result.rows;
    QList<bool> marks;
    for (const GuideDifference& row : m_rows) {
        // With rows A, B before and B, C now, B is found at 1 and takes marksBefore[1]; C gives -1
        // and gets its initial mark.
        const qsizetype was = keepMarks ? before.indexOf(row) : -1;
        marks.append(was >= 0 && was < marksBefore.size() ? marksBefore[was] : InitialMark(row.change));
    }
    fillGrid(marks);
    // Must come before the channels' text is added: it sets the label anew, and what is already
    // there would be lost.
    showSummary(source, result.uncheckedWeekdays);
    const QString channels = UncheckedChannelsText(result.uncheckedChannels);
    if (!channels.isEmpty()) {
        const QString weekdays = m_ui->uncheckedWeekdaysLabel->text();
        m_ui->uncheckedWeekdaysLabel->setText(weekdays.isEmpty() ? channels : weekdays + u'\n' + channels);
        m_ui->uncheckedWeekdaysLabel->show();
    }
    showVanishedOneOffs(guide, mapping);
    // Emitted last, when the rows, the marks and the labels all belong to this check.
    emit checkShown();
}

void Tfrm_conferirgrade::showNoGuide()
{
    // Emptied along with the grid, so that no row of an earlier check can still be applied.
    m_rows.clear();
    fillGrid({});
    m_ui->summaryLabel->setText(QStringLiteral("Nenhum guia XMLTV foi lido ainda."));
    m_ui->uncheckedWeekdaysLabel->hide();
    m_ui->vanishedOneOffsLabel->hide();
    // If the user reads a guide there, the guideLoaded connection runs the check here without
    // another step.
    if (m_services.dialogs.confirm(QStringLiteral("Nenhum guia XMLTV foi lido ainda. Abrir a janela de "
                                                  "importação de guia XMLTV para ler um?"),
                                   kAtencao, Dialogs::Icon::Question))
        m_windows.frm_importarxmltv->showForOwnProgram();
}

void Tfrm_conferirgrade::fillGrid(const QList<bool>& marks)
{
    QTableWidget& grid = *m_ui->differencesGrid;
    grid.setRowCount(0);
    grid.setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const GuideDifference& d = m_rows[row];
        QTableWidgetItem* programa = Cell(d.programa);
        // A confirmed slot has nothing to apply.
        if (d.change != GuideChange::Confirmed) {
            programa->setFlags(programa->flags() | Qt::ItemIsUserCheckable);
            // value gives false for an index past the end of marks, so a short list leaves rows
            // unmarked instead of failing.
            programa->setCheckState(marks.value(row) ? Qt::Checked : Qt::Unchecked);
        }
        // The grid takes ownership of the items set in it and deletes them when its rows are
        // dropped by the next fill.
        grid.setItem(row, kColumnPrograma, programa);
        grid.setItem(row, kColumnCanal, Cell(d.canal));
        grid.setItem(row, kColumnDia, Cell(WeekdayTitle(d.diasemana)));
        // The schedule's own time comes first and the guide's stands in when there is none: an
        // empty hora with guideHora "20:15:00" shows "20:15".
        grid.setItem(row, kColumnHora, Cell(Minutes(d.hora.isEmpty() ? d.guideHora : d.hora)));
        grid.setItem(row, kColumnDuracao, Cell(Minutes(d.duracao.isEmpty() ? d.guideDuracao : d.duracao)));
        grid.setItem(row, kColumnDiferenca, Cell(d.description()));
    }
    grid.resizeColumnsToContents();
}

void Tfrm_conferirgrade::showSummary(const QString& source, const QList<int>& uncheckedWeekdays)
{
    // Confirmed rows are listed on request but are no difference: five rows, two of them
    // confirmed, make "3 diferenças".
    const qsizetype differences = std::count_if(m_rows.begin(), m_rows.end(), [](const GuideDifference& d) {
        return d.change != GuideChange::Confirmed;
    });
    m_ui->summaryLabel->setText(QStringLiteral("Guia: %1 — %2").arg(source, DifferenceCount(differences)));
    const QString unchecked = UncheckedWeekdaysText(uncheckedWeekdays);
    m_ui->uncheckedWeekdaysLabel->setText(unchecked);
    // Hides the label as well as showing it, so a text from an earlier check does not stay when
    // the whole week is covered.
    m_ui->uncheckedWeekdaysLabel->setVisible(!unchecked.isEmpty());
}

// The one-off reminders still to come whose airing this guide no longer has (those it moved follow it by
// themselves, see GuideReminders).
void Tfrm_conferirgrade::showVanishedOneOffs(const XmltvGuide& guide, const QHash<QString, QString>& mapping)
{
    // Just the vanished reminders are taken from the answer; this window lists them and changes
    // none.
    const OneOffFollowUp followUp =
        FollowOneOffs(guide, mapping, OneOffReminders(m_services.connection).all(), m_services.clock.now());
    const QString text = VanishedOneOffsText(followUp.vanished);
    m_ui->vanishedOneOffsLabel->setText(text);
    m_ui->vanishedOneOffsLabel->setVisible(!text.isEmpty());
}

void Tfrm_conferirgrade::applyButtonClick()
{
    RunGuarded(m_services.dialogs, [this] {
        // Read from the grid at the click, as the check boxes are the one place where the user's
        // marks are held.
        const QList<bool> marks = currentMarks();
        QStringList statements;
        for (int row = 0; row < m_rows.size(); ++row) {
            if (marks.value(row) && m_rows[row].change != GuideChange::Confirmed)
                statements.append(GuideChangeStatement(m_rows[row]));
        }
        // Ends before the writer is touched, so a click with nothing marked leaves its queue as it
        // was.
        if (statements.isEmpty()) {
            m_services.dialogs.message(QStringLiteral("Nenhuma alteração marcada para aplicar."), kAtencao,
                                       Dialogs::Icon::Information);
            return;
        }
        // The editor's queue and OK are its own while the user edits a program there. An editor not made yet
        // is not open, and making it here would read the store before this write.
        const Tfrm_editpgm* editor = m_windows.frm_editpgm.ifCreated();
        // Has to come before writer.clear(), which would throw away what the open editor has
        // queued.
        if (editor && editor->isVisible()) {
            m_services.dialogs.message(QStringLiteral("Feche a janela de edição do programa antes de aplicar "
                                                      "as alterações do guia."),
                                       kAtencao, Dialogs::Icon::Warning);
            return;
        }
        ScheduleWriter& writer = *m_windows.writer;
        // Starts from an empty queue, so nothing left there is written together with the marked
        // changes.
        writer.clear();
        for (const QString& statement : statements)
            writer.add(statement);
        // A failure rolls everything back and is shown; the marks stay for a retry, and the closed editor
        // keeps no queue of ours.
        const auto leaveNoQueue = qScopeGuard([&writer] { writer.clear(); });
        writer.run();
        // Reached when run has not thrown. The schedule is read again, so the applied changes are
        // compared anew, while rows the user left unmarked stay unmarked.
        runCheck(true);
    });
}
