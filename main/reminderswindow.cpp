/*
 * Edits two stored lists, the one-off reminders and the title rules, each with a table above a set
 * of fields. Opening the window reads the channels and then the lists; a later activation reads
 * only the lists. Selecting a row copies it into its editor and keeps its id in m_editingOneOff or
 * m_editingRule, where 0 means a new entry. Saving adds or updates by that id, and saving and
 * deleting both publish the calendar and refill the tables. Rows are found by index in m_oneOffs
 * and m_rules, so tables and vectors must be filled together.
 */
#include "reminderswindow.h"
#include "ui_reminderswindow.h"

#include "appwindows.h"
#include "calendarpublisher.h"
#include "channellist.h"
#include "clock.h"
#include "dialogs.h"
#include "guidereminders.h"
#include "monitor.h"
#include "query.h"
#include "regional.h"
#include "services.h"
#include "windowhelpers.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Lembretes avulsos");
const QString kAnyChannel = QStringLiteral("qualquer canal");

QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString DurationText(int seconds)
{
    // 5400 seconds give "01:30". QTime wraps at midnight, so a full day of 86400 would read
    // "00:00"; the editor's limit of 23:59 stays below that.
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm"));
}

void SetUpGrid(QTableWidget& grid, int stretched, const QString& hint)
{
    QHeaderView& columns = *grid.horizontalHeader();
    columns.setSectionResizeMode(QHeaderView::ResizeToContents);
    // The single column comes after the call for all columns, which would otherwise overwrite its
    // stretch.
    columns.setSectionResizeMode(stretched, QHeaderView::Stretch);
    ShowHintWhileEmpty(grid, hint);
}

// The row a list's selection is on; -1 when none.
int SelectedRow(const QTableWidget& grid)
{
    const QList<QTableWidgetSelectionRange> ranges = grid.selectedRanges();
    // Only the first selected range counts, and of it only the top row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Puts a combo on the entry with this text, adding it (a channel no longer registered) so that nothing the
// user stored is lost by opening it.
void SelectText(QComboBox& combo, const QString& text)
{
    // The default match is exact and case-sensitive, so a stored name that differs only in case
    // gets an entry of its own.
    int index = combo.findText(text);
    if (index < 0) {
        combo.addItem(text);
        index = combo.count() - 1;
    }
    combo.setCurrentIndex(index);
}

} // namespace

RemindersWindow::RemindersWindow(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_services(services), m_windows(windows), m_ui(std::make_unique<Ui::RemindersWindow>())
{
    m_ui->setupUi(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    SetUpGrid(*m_ui->avulsosGrid, 4,
              QStringLiteral("Nenhum lembrete avulso. Preencha os campos abaixo e escolha Gravar."));
    SetUpGrid(*m_ui->regrasGrid, 0,
              QStringLiteral("Nenhuma regra. Uma regra lembra de cada exibição do título no guia XMLTV."));
    // With these limits the editor yields a duration from 60 to 86340 seconds, never zero and
    // never a whole day.
    m_ui->duracaoEdit->setMinimumTime(QTime(0, 1));
    m_ui->duracaoEdit->setMaximumTime(QTime(23, 59));

    // Clearing the selection also arrives here, with row -1: showOneOff then only disables the
    // delete button.
    connect(m_ui->avulsosGrid, &QTableWidget::itemSelectionChanged, this,
            [this] { showOneOff(SelectedRow(*m_ui->avulsosGrid)); });
    connect(m_ui->regrasGrid, &QTableWidget::itemSelectionChanged, this,
            [this] { showRule(SelectedRow(*m_ui->regrasGrid)); });
    connect(m_ui->novoButton, &QPushButton::clicked, this, &RemindersWindow::newOneOffClick);
    connect(m_ui->gravarButton, &QPushButton::clicked, this, &RemindersWindow::saveOneOffClick);
    connect(m_ui->excluirButton, &QPushButton::clicked, this, &RemindersWindow::deleteOneOffClick);
    connect(m_ui->novaRegraButton, &QPushButton::clicked, this, &RemindersWindow::newRuleClick);
    connect(m_ui->gravarRegraButton, &QPushButton::clicked, this, &RemindersWindow::saveRuleClick);
    connect(m_ui->excluirRegraButton, &QPushButton::clicked, this, &RemindersWindow::deleteRuleClick);
    connect(m_ui->fecharButton, &QPushButton::clicked, this, &QWidget::close);
    clearOneOffEditor();
    clearRuleEditor();
}

RemindersWindow::~RemindersWindow() = default;

bool RemindersWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && m_errorBoxActivation.takeActivation())
        FormActivate();
    return QWidget::event(event);
}

void RemindersWindow::showEvent(QShowEvent* event)
{
    // Restoring a minimised window gives a spontaneous show event, which must not count as an
    // opening and reread the channels.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void RemindersWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

template <typename Handler> void RemindersWindow::guarded(Handler&& handler)
{
    // A failed handler is noted in m_errorBoxActivation, the same object event() asks before it
    // lets an activation refill the lists.
    if (!RunGuarded(m_services.dialogs, std::forward<Handler>(handler)))
        m_errorBoxActivation.handlerFailed();
}

void RemindersWindow::FormShow()
{
    // Guarded apart from the lists, so a failure to read the channels does not keep the reminders
    // and rules from being shown.
    guarded([this] { fillChannels(); });
    FormActivate();
}

void RemindersWindow::FormActivate()
{
    guarded([this] { fillLists(); });
}

void RemindersWindow::fillChannels()
{
    Query canais(m_services.connection);
    canais.SQL.Add(QStringLiteral("select * from canais"));
    QStringList names;
    for (const RegisteredChannel& channel : ReadRegisteredChannels(canais))
        names.append(channel.canal);
    // Both choices are read before clear() empties the combos, and put back afterwards even if the
    // channel is no longer among the names.
    const QString oneOff = m_ui->canalCombo->currentText();
    const QString rule = m_ui->regraCanalCombo->currentText();
    m_ui->canalCombo->clear();
    m_ui->canalCombo->addItems(names);
    m_ui->regraCanalCombo->clear();
    // Must stay the first entry: saveRuleClick and clearRuleEditor both take index 0 for "any
    // channel". On the first filling it also becomes the current entry.
    m_ui->regraCanalCombo->addItem(kAnyChannel);
    m_ui->regraCanalCombo->addItems(names);
    if (!oneOff.isEmpty())
        SelectText(*m_ui->canalCombo, oneOff);
    if (!rule.isEmpty())
        SelectText(*m_ui->regraCanalCombo, rule);
}

// The lists as the store has them; the editors keep what is being typed, and the selection stays on the row
// being edited.
void RemindersWindow::fillLists()
{
    // Read before the tables are touched: showOneOff and the delete handlers use a table row as an
    // index into these vectors.
    m_oneOffs = OneOffReminders(m_services.connection).all();
    m_rules = TitleRules(m_services.connection).all();

    QTableWidget& oneOffs = *m_ui->avulsosGrid;
    // Blocks the table's signals until the function ends. Without it, selectRow below would run
    // showOneOff and overwrite what the user is typing with the stored values.
    const QSignalBlocker quietOneOffs(oneOffs);
    oneOffs.setRowCount(0);
    oneOffs.setRowCount(int(m_oneOffs.size()));
    for (int row = 0; row < m_oneOffs.size(); ++row) {
        const OneOffReminder& reminder = m_oneOffs.at(row);
        oneOffs.setItem(row, 0, Cell(DateText(reminder.start.date())));
        oneOffs.setItem(row, 1, Cell(reminder.start.time().toString(QStringLiteral("HH:mm"))));
        oneOffs.setItem(row, 2, Cell(DurationText(reminder.durationSecs)));
        oneOffs.setItem(row, 3, Cell(reminder.channel));
        oneOffs.setItem(row, 4, Cell(reminder.title));
        oneOffs.setItem(row, 5, Cell(reminder.speechForm));
        // The selection is found again by id, since the row may have moved. While a new reminder
        // is being written the id is 0, the value saveOneOffClick takes for not yet stored.
        if (reminder.id == m_editingOneOff)
            oneOffs.selectRow(row);
    }

    QTableWidget& rules = *m_ui->regrasGrid;
    const QSignalBlocker quietRules(rules);
    rules.setRowCount(0);
    rules.setRowCount(int(m_rules.size()));
    for (int row = 0; row < m_rules.size(); ++row) {
        const TitleRule& rule = m_rules.at(row);
        rules.setItem(row, 0, Cell(rule.title));
        rules.setItem(row, 1,
                      Cell(rule.prefix ? QStringLiteral("começa com") : QStringLiteral("título inteiro")));
        rules.setItem(row, 2, Cell(rule.channel.isEmpty() ? kAnyChannel : rule.channel));
        rules.setItem(row, 3, Cell(rule.newOnly ? QStringLiteral("só inéditos") : QStringLiteral("todos")));
        rules.setItem(row, 4, Cell(rule.speechForm));
        if (rule.id == m_editingRule)
            rules.selectRow(row);
    }
    // The blocked signals did not reach showOneOff and showRule, which normally switch these
    // buttons, so they are set here from the selection that resulted.
    m_ui->excluirButton->setEnabled(SelectedRow(oneOffs) >= 0);
    m_ui->excluirRegraButton->setEnabled(SelectedRow(rules) >= 0);
}

void RemindersWindow::showOneOff(int row)
{
    m_ui->excluirButton->setEnabled(row >= 0);
    // With no row selected the fields and m_editingOneOff stay as they are; only clearOneOffEditor
    // starts a new reminder.
    if (row < 0 || row >= m_oneOffs.size())
        return;
    const OneOffReminder& reminder = m_oneOffs.at(row);
    m_editingOneOff = reminder.id;
    m_ui->dataEdit->setDate(reminder.start.date());
    m_ui->inicioEdit->setTime(reminder.start.time());
    m_ui->duracaoEdit->setTime(QTime(0, 0).addSecs(reminder.durationSecs));
    // A channel that is no longer registered is added to the combo, so saving the reminder again
    // does not change its channel.
    SelectText(*m_ui->canalCombo, reminder.channel);
    m_ui->tituloEdit->setText(reminder.title);
    m_ui->falaEdit->setText(reminder.speechForm);
}

void RemindersWindow::showRule(int row)
{
    m_ui->excluirRegraButton->setEnabled(row >= 0);
    if (row < 0 || row >= m_rules.size())
        return;
    const TitleRule& rule = m_rules.at(row);
    m_editingRule = rule.id;
    m_ui->regraTituloEdit->setText(rule.title);
    m_ui->comecaComCheck->setChecked(rule.prefix);
    // An empty channel in the store means any channel. It is shown as kAnyChannel, and
    // saveRuleClick turns that entry back into an empty text.
    SelectText(*m_ui->regraCanalCombo, rule.channel.isEmpty() ? kAnyChannel : rule.channel);
    m_ui->ineditosCheck->setChecked(rule.newOnly);
    m_ui->regraFalaEdit->setText(rule.speechForm);
}

// A new reminder starts at the next whole hour, for an hour.
void RemindersWindow::clearOneOffEditor()
{
    // Dropping the id is what makes the next save add a reminder instead of updating the one shown
    // before. The channel combo is left alone, so the last channel stays chosen for the new
    // reminder.
    m_editingOneOff = 0;
    m_ui->avulsosGrid->clearSelection();
    // The hour is added before the minutes are cut: 14:25 becomes 15:25 and then 15:00. At 23:30
    // the sum falls on the next day, and the date is taken from it too, giving 00:00 of that day.
    const QDateTime next = m_services.clock.now().addSecs(3600);
    m_ui->dataEdit->setDate(next.date());
    m_ui->inicioEdit->setTime(QTime(next.time().hour(), 0));
    m_ui->duracaoEdit->setTime(QTime(1, 0));
    m_ui->tituloEdit->clear();
    m_ui->falaEdit->clear();
    m_ui->excluirButton->setEnabled(false);
}

void RemindersWindow::clearRuleEditor()
{
    // As with the one-off reminders, 0 makes the next save add a rule.
    m_editingRule = 0;
    m_ui->regrasGrid->clearSelection();
    m_ui->regraTituloEdit->clear();
    m_ui->comecaComCheck->setChecked(false);
    m_ui->regraCanalCombo->setCurrentIndex(0);
    m_ui->ineditosCheck->setChecked(false);
    m_ui->regraFalaEdit->clear();
    m_ui->excluirRegraButton->setEnabled(false);
}

void RemindersWindow::newOneOffClick()
{
    clearOneOffEditor();
    m_ui->tituloEdit->setFocus();
}

void RemindersWindow::saveOneOffClick()
{
    guarded([this] {
        OneOffReminder reminder;
        reminder.id = m_editingOneOff;
        reminder.start = QDateTime(m_ui->dataEdit->date(), m_ui->inicioEdit->time());
        // The time of day stands for a length: 01:30 is 5400000 ms, so 5400 seconds.
        reminder.durationSecs = m_ui->duracaoEdit->time().msecsSinceStartOfDay() / 1000;
        reminder.channel = m_ui->canalCombo->currentText();
        reminder.title = m_ui->tituloEdit->text().trimmed();
        reminder.speechForm = m_ui->falaEdit->text().trimmed();
        // Picked from the guide: the guide channel stays while the channel does.
        const auto stored = std::find_if(m_oneOffs.cbegin(), m_oneOffs.cend(),
                                         [&](const OneOffReminder& r) { return r.id == reminder.id; });
        // A changed channel leaves guideChannelId at its default, because the stored one belongs
        // to the former channel. A new reminder has no stored entry to take it from.
        if (stored != m_oneOffs.cend() && stored->channel == reminder.channel)
            reminder.guideChannelId = stored->guideChannelId;
        const QString problem = OneOffReminderProblem(reminder);
        if (!problem.isEmpty()) {
            m_services.dialogs.message(problem, kCaption, Dialogs::Icon::Warning);
            return;
        }
        // A start equal to the present moment already counts as past. Declining leaves the store
        // and the fields untouched, so the user can correct the time.
        if (reminder.start <= m_services.clock.now() &&
            !m_services.dialogs.confirm(QStringLiteral("O início já passou. Gravar o lembrete assim mesmo?"),
                                        kCaption, Dialogs::Icon::Question))
            return;
        OneOffReminders reminders(m_services.connection);
        // Keeping the id that add returns makes a second save update the same reminder instead of
        // storing it twice, and lets fillLists select its new row.
        if (reminder.id == 0)
            m_editingOneOff = reminders.add(reminder);
        else
            reminders.update(reminder);
        m_windows.publisher->publish(); // the calendar follows
        fillLists();
    });
}

void RemindersWindow::deleteOneOffClick()
{
    guarded([this] {
        const int row = SelectedRow(*m_ui->avulsosGrid);
        if (row < 0 || row >= m_oneOffs.size())
            return;
        // A copy, not a reference: if the window is activated around the question, fillLists
        // replaces m_oneOffs, and a reference into it would dangle.
        const OneOffReminder reminder = m_oneOffs.at(row);
        if (!m_services.dialogs.confirm(QStringLiteral("Excluir o lembrete avulso \"%1\" de %2 às %3?")
                                            .arg(reminder.title, DateText(reminder.start.date()),
                                                 reminder.start.time().toString(QStringLiteral("HH:mm"))),
                                        kCaption, Dialogs::Icon::Question))
            return;
        OneOffReminders(m_services.connection).remove(reminder.id);
        // Done before the refill, so the editor no longer holds the id of the removed reminder and
        // a later save adds a new one.
        clearOneOffEditor();
        m_windows.publisher->publish(); // the calendar follows
        fillLists();
    });
}

void RemindersWindow::newRuleClick()
{
    clearRuleEditor();
    m_ui->regraTituloEdit->setFocus();
}

void RemindersWindow::saveRuleClick()
{
    guarded([this] {
        TitleRule rule;
        rule.id = m_editingRule;
        rule.title = m_ui->regraTituloEdit->text().trimmed();
        rule.prefix = m_ui->comecaComCheck->isChecked();
        const QString channel = m_ui->regraCanalCombo->currentText();
        // Decided by position, not by text, so the wording of kAnyChannel never reaches the store
        // as a channel name.
        rule.channel = m_ui->regraCanalCombo->currentIndex() == 0 ? QString() : channel;
        rule.newOnly = m_ui->ineditosCheck->isChecked();
        rule.speechForm = m_ui->regraFalaEdit->text().trimmed();
        // The title was trimmed above, so one made only of spaces is refused too. The return keeps
        // the editor as it is for another try.
        if (rule.title.isEmpty()) {
            m_services.dialogs.message(QStringLiteral("A regra precisa de um título."), kCaption,
                                       Dialogs::Icon::Warning);
            return;
        }
        TitleRules rules(m_services.connection);
        // The same scheme as for one-off reminders: the id from add turns the next save into an
        // update.
        if (rule.id == 0)
            m_editingRule = rules.add(rule);
        else
            rules.update(rule);
        // The monitor's guide reminders are told before the calendar is published, and only after
        // the rule is in the store.
        m_windows.monitor->guideReminders().rulesChanged();
        m_windows.publisher->publish(); // the calendar follows
        fillLists();
    });
}

void RemindersWindow::deleteRuleClick()
{
    guarded([this] {
        const int row = SelectedRow(*m_ui->regrasGrid);
        if (row < 0 || row >= m_rules.size())
            return;
        // Copied for the same reason as in deleteOneOffClick: m_rules may be read again while the
        // question is open.
        const TitleRule rule = m_rules.at(row);
        if (!m_services.dialogs.confirm(QStringLiteral("Excluir a regra \"%1\"? Suas exibições deixam de ser "
                                                       "lembradas.")
                                            .arg(rule.title),
                                        kCaption, Dialogs::Icon::Question))
            return;
        TitleRules(m_services.connection).remove(rule.id);
        m_windows.monitor->guideReminders().rulesChanged();
        // Forgets the removed rule's id before fillLists looks for the row to select.
        clearRuleEditor();
        m_windows.publisher->publish(); // the calendar follows
        fillLists();
    });
}
