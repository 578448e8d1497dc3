// What a screen reader and a keyboard user get from the windows: a name for every control, column titles
// the grids expose, the on-air text announced as it changes, mnemonics that do not clash, the tray's
// shortcuts in the other windows, and the focus on the first field of a window that opens.

#include "about.h"
#include "ajudafonemas.h"
#include "appfixture.h"
#include "appwindows.h"
#include "conferirgrade.h"
#include "editpgm.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "guidewindow.h"
#include "importarxmltv.h"
#include "liveregion.h"
#include "main_tv.h"
#include "perdidos.h"
#include "seleciona_nome_correto.h"
#include "seletorcanal.h"
#include "ui_main_tv.h"
#include "verificar_eventos.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// Gives a caption as it reads without its key marks: "&Canal" becomes "Canal". A text of nothing
// but ampersands and blanks comes out empty, and the callers treat it as no text.
QString Stripped(QString text)
{
    return text.replace(QStringLiteral("&&"), QString()).remove(u'&').trimmed();
}

// The letter after a single '&', lower case; empty when the text has none.
QString Mnemonic(const QString& text)
{
    // The sequence carries its modifier, so "&Filtrar" gives "alt+f". Lower case makes "&Filtrar"
    // and "&filtrar" count as the same key.
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? QString() : key.toString().toLower();
}

// Names a control in the fault lists by window, object name and class, enough to find it in the
// form when several faults are reported together.
QString Describe(const QWidget& widget)
{
    return QStringLiteral("%1.%2 (%3)")
        .arg(widget.window()->objectName(), widget.objectName(),
             QString::fromLatin1(widget.metaObject()->className()));
}

// Controls a user reaches and works: buttons, fields, lists and grids, progress shown to the user. Parts Qt
// builds inside another control (a combo box's or spin box's line edit, a view's headers, scroll bars and
// corner button, and the menu bar's own overflow button) are named with their control.
bool Interactive(const QWidget& widget, const QWidget& window)
{
    // isVisibleTo() asks whether the control would show if its window did, so it works on windows
    // that are still hidden. Controls of another window that is only a child of this one are left
    // to that window.
    if (!widget.isVisibleTo(&window) || widget.window() != &window || widget.objectName().startsWith(u"qt_"))
        return false;
    // The climb starts at the parent, so a combo box or spin box itself passes while everything
    // inside it is turned away.
    for (const QWidget* p = widget.parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(p) != nullptr)
            return false;
    }
    // A header is an item view by class, so it has to be refused before the last test, which
    // accepts item views.
    if (qobject_cast<const QHeaderView*>(&widget) != nullptr ||
        qobject_cast<const QScrollBar*>(&widget) != nullptr)
        return false;
    // A button placed directly in an item view is the grid's corner button, which belongs to the
    // grid.
    if (qobject_cast<const QAbstractButton*>(&widget) != nullptr)
        return qobject_cast<const QAbstractItemView*>(widget.parentWidget()) == nullptr;
    return qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractItemView*>(&widget) != nullptr ||
           qobject_cast<const QProgressBar*>(&widget) != nullptr;
}

// Finds the label that names a control. It looks only among the control's siblings, so a label in
// another container does not count even if its buddy is set, and neither does one without text.
// Gives null when there is no such label.
const QLabel* BuddyLabel(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    if (parent == nullptr)
        return nullptr;
    for (const QLabel* label : parent->findChildren<const QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == &widget && !Stripped(label->text()).isEmpty())
            return label;
    }
    return nullptr;
}

bool HasBuddyLabel(const QWidget& widget)
{
    return BuddyLabel(widget) != nullptr;
}

// The object names of the windows, which differ in places from the members that hold them:
// frm_importarxmltv is named "Tfrm_importarxmltv". They are written out because Qt Test calls a
// _data function before init(), when no window exists yet. A window added here must also be added
// to window(), or its rows fail on a null pointer.
QStringList WindowNames()
{
    return {u"main_frm"_qs,
            u"frm_editpgm"_qs,
            u"AboutBox"_qs,
            u"frm_verificareventos"_qs,
            u"frm_ajudafonemas"_qs,
            u"frm_getfromsitenet"_qs,
            u"frm_getprogramacaocanal"_qs,
            u"frm_seleciona_nome_correto"_qs,
            u"frm_seletordecanal"_qs,
            u"Tfrm_importarxmltv"_qs,
            u"Tfrm_conferirgrade"_qs,
            u"Tfrm_perdidos"_qs,
            u"GuideWindow"_qs};
}

// Keeps what the test compares instead of the event itself, which is only good during the call.
// The object pointer serves as an identity and is not followed.
struct AccessibleEventRecord
{
    QObject* object;
    QAccessible::Event type;
};
// Filled by RecordEvent and read by onAirTextIsAnnounced, which empties it again when it ends so
// that nothing carries over.
QList<AccessibleEventRecord> g_events;

// Takes the place of the live region's own sender during the test. It passes nothing on, so the
// platform hears none of these events.
void RecordEvent(QAccessibleEvent* event)
{
    g_events.append({event->object(), event->type()});
}

} // namespace

// Starts the whole program for each test row and looks at its windows from outside: through the
// accessibility interfaces, the focus and simulated keys. The walks over all controls collect
// their faults and report them together, so one run shows everything that needs a name or a key.
class TestAccessibility : public QObject, public AppFixture
{
    Q_OBJECT

    Tmain_frm& main() { return *windows->main_frm; }

    // Every window by its object name, each created if it is made on first use.
    QWidget* window(const QString& name)
    {
        // The list is complete before the search begins, so asking for one window creates all of
        // them. A name that is not found gives null, which the tests check before they go on.
        const QList<QWidget*> all = {windows->main_frm.get(),
                                     windows->frm_editpgm.get(),
                                     windows->AboutBox.get(),
                                     windows->frm_verificareventos.get(),
                                     windows->frm_ajudafonemas.get(),
                                     windows->frm_getfromsitenet.get(),
                                     windows->frm_getprogramacaocanal.get(),
                                     windows->frm_seleciona_nome_correto.get(),
                                     windows->frm_seletordecanal.get(),
                                     windows->frm_importarxmltv.get(),
                                     windows->frm_conferirgrade.get(),
                                     windows->frm_perdidos.get(),
                                     windows->guideWindow.get()};
        for (QWidget* w : all) {
            if (w->objectName() == name)
                return w;
        }
        return nullptr;
    }

    static void addWindowRows()
    {
        QTest::addColumn<QString>("windowName");
        for (const QString& name : WindowNames())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void init()
    {
        // The channel and the clock are set before the start, so the program sees them from its
        // first moment. The day is a Wednesday, weekday 4 when Sunday is 1, which the on-air test
        // relies on.
        setUpProgram();
        db->exec(QStringLiteral("insert into canais (canal, numero) values ('Globo', 5)"));
        clock.set(QDate(2026, 12, 16), QTime(10, 0));
        QVERIFY(startProgram());
    }
    void cleanup() { tearDownProgram(); }

    void everyControlHasADistinctName_data() { addWindowRows(); }
    void everyControlHasADistinctName()
    {
        QFETCH(QString, windowName);
        QWidget* w = window(windowName);
        QVERIFY(w != nullptr);
        QStringList faults;
        QHash<QString, QString> owners; // accessible name -> the control that has it
        for (QWidget* widget : w->findChildren<QWidget*>()) {
            if (!Interactive(*widget, *w))
                continue;
            // Asks for the name as a screen reader would get it, which may come from the control,
            // its label or its text, whichever Qt chooses.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            const QString name = iface ? iface->text(QAccessible::Name).trimmed() : QString();
            if (name.isEmpty()) {
                faults << Describe(*widget) + QStringLiteral(": sem nome acessível");
                continue;
            }
            // A field takes no name from its value or its group box: it needs one of its own or a label's.
            const bool field = qobject_cast<QLineEdit*>(widget) != nullptr ||
                               qobject_cast<QComboBox*>(widget) != nullptr ||
                               qobject_cast<QAbstractSpinBox*>(widget) != nullptr;
            // Stricter than the test above: Qt may offer a name for a field that has none of its
            // own, and that must not hide the missing label.
            if (field && widget->accessibleName().isEmpty() && !HasBuddyLabel(*widget))
                faults << Describe(*widget) + QStringLiteral(": campo sem nome próprio nem rótulo");
            // On Linux Qt reads a combo box's name from its current text: what it is for must come from a
            // label or its description.
            if (qobject_cast<QComboBox*>(widget) != nullptr && widget->accessibleDescription().isEmpty() &&
                !HasBuddyLabel(*widget))
                faults << Describe(*widget) + QStringLiteral(": caixa de escolha sem rótulo nem descrição");
            if (owners.contains(name))
                faults << Describe(*widget) +
                              QStringLiteral(": mesmo nome \"%1\" que %2").arg(name, owners[name]);
            // Insert replaces the earlier owner, so with three controls of one name the second is
            // reported against the first and the third against the second.
            owners.insert(name, widget->objectName());
        }
        for (const QMenu* menu : w->findChildren<const QMenu*>()) {
            for (const QAction* action : menu->actions()) {
                // Separators have no text by nature; any other item whose caption is empty without
                // its key mark is a fault.
                if (!action->isSeparator() && Stripped(action->text()).isEmpty())
                    faults << QStringLiteral("%1.%2: ação sem texto").arg(windowName, menu->objectName());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The text part of an editable combo box is a line edit of its own, which a screen reader announces by
    // its own name: the label beside the combo box does not reach it. Every editable combo box of every
    // window is walked, so one added later is held to the same.
    void editableCombosNameTheirTextField()
    {
        QStringList faults;
        QStringList walked;
        for (const QString& windowName : WindowNames()) {
            QWidget* w = window(windowName);
            QVERIFY(w != nullptr);
            for (QComboBox* combo : w->findChildren<QComboBox*>()) {
                // A combo box without an editable part has no line edit to name, and one in a
                // child window is walked with that window.
                if (!combo->isEditable() || combo->window() != w)
                    continue;
                const QString id = windowName + u'.' + combo->objectName();
                walked << id;
                QString label = combo->accessibleName();
                // A label beside the combo box wins over its accessible name, since it is what a
                // sighted user reads. The key mark goes first: the label "&Canal" asks for the
                // name "Canal".
                if (const QLabel* buddy = BuddyLabel(*combo))
                    label = Stripped(buddy->text());
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo->lineEdit());
                const QString name = iface ? iface->text(QAccessible::Name) : QString();
                // The two texts must be equal, and a combo box with neither label nor accessible
                // name fails even if its line edit has a name.
                if (label.isEmpty() || name != label)
                    faults << QStringLiteral("%1: texto chamado \"%2\", rótulo \"%3\"").arg(id, name, label);
            }
        }
        // Keeps the test from passing on nothing: if the walk missed these combo boxes, for
        // example after a rename, there would be no faults to report either.
        for (const char* known :
             {"frm_editpgm.Canal", "frm_verificareventos.diadasemana", "frm_getprogramacaocanal.canal",
              "frm_getprogramacaocanal.combo_data", "frm_getfromsitenet.canal"})
            QVERIFY2(walked.contains(QLatin1String(known)), known);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Tab goes from the grid through the filter fields and buttons, and Shift+Tab comes back the same way.
    void tabOrderFollowsTheScreen_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("eventos") << u"frm_verificareventos"_qs
                                 << QStringList{u"gridtv"_qs,   u"diadasemana"_qs, u"canal"_qs,
                                                u"programa"_qs, u"Filtrar"_qs,     u"Button1"_qs};
    }
    void tabOrderFollowsTheScreen()
    {
        QFETCH(QString, windowName);
        QFETCH(QStringList, order);
        QWidget* w = window(windowName);
        QVERIFY(w != nullptr);
        // Only an active window has a focus widget, so the keys would go nowhere without the wait.
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* first = w->findChild<QWidget*>(order.first());
        QVERIFY(first != nullptr);
        first->setFocus(Qt::TabFocusReason);
        // Walks the chain with the key; a combo box's line edit has the focus for its combo box.
        auto walk = [](int steps, Qt::Key key) {
            // Each step notes the focus first and presses the key after, so the starting control
            // is the first entry and the last press leads past the list. If the focus gets lost
            // the list stays short and the comparison fails.
            QStringList reached;
            for (int i = 0; i < steps; ++i) {
                QWidget* focused = QApplication::focusWidget();
                if (focused == nullptr)
                    break;
                if (qobject_cast<QComboBox*>(focused->parentWidget()) != nullptr)
                    focused = focused->parentWidget();
                reached << focused->objectName();
                // The key goes to the widget that really has the focus, the line edit and not its
                // combo box. A keyboard sends Shift+Tab as Backtab with Shift held, so both are
                // given.
                QTest::keyClick(QApplication::focusWidget(), key,
                                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            }
            return reached;
        };
        // A table view normally uses Tab to move between its cells, so this also shows that the
        // grid lets the key through to the next control.
        QCOMPARE(walk(int(order.size()), Qt::Key_Tab), order);
        first->setFocus(Qt::TabFocusReason);
        // Shift+Tab from the first control wraps round to the last. For the grid, weekday,
        // channel, name, filter and insert controls that means grid, insert, filter, name,
        // channel, weekday.
        QStringList back = order.mid(1);
        std::reverse(back.begin(), back.end());
        back.prepend(order.first());
        QCOMPARE(walk(int(order.size()), Qt::Key_Backtab), back);
    }

    void gridsExposeTheirColumnTitles_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("gridName");
        QTest::newRow("programação de hoje") << u"main_frm"_qs << u"gridtv"_qs;
        QTest::newRow("eventos") << u"frm_verificareventos"_qs << u"gridtv"_qs;
        QTest::newRow("canais do guia") << u"Tfrm_importarxmltv"_qs << u"grid_canais"_qs;
        QTest::newRow("conferência com o guia") << u"Tfrm_conferirgrade"_qs << u"differencesGrid"_qs;
        QTest::newRow("perdidos") << u"Tfrm_perdidos"_qs << u"missedGrid"_qs;
    }
    void gridsExposeTheirColumnTitles()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, gridName);
        QWidget* w = window(windowName);
        QVERIFY(w != nullptr);
        auto* grid = w->findChild<QTableView*>(gridName);
        QVERIFY(grid != nullptr && grid->model() != nullptr);
        // The window is not shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the header itself was switched off.
        QVERIFY(!grid->horizontalHeader()->isHidden());
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);

        QStringList exposed;
        // The table's children are its headers and cells in one sequence, so the role picks out
        // the column titles, in column order.
        for (int i = 0; i < table->childCount(); ++i) {
            QAccessibleInterface* cell = table->child(i);
            if (cell != nullptr && cell->role() == QAccessible::ColumnHeader)
                exposed << cell->text(QAccessible::Name);
        }
        QStringList titles;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            titles << grid->model()->headerData(column, Qt::Horizontal).toString();
        // An empty title would be equal on both sides of the comparison below, so it is ruled out
        // first.
        QVERIFY(!titles.contains(QString()));
        QCOMPARE(exposed, titles);
    }

    // The label's description follows the on-air text, and a screen reader is told of each change: the
    // events the live region sends are recorded instead of going to the platform.
    void onAirTextIsAnnounced()
    {
        const LiveRegion::EventSender previous = LiveRegion::setEventSender(RecordEvent);
        // A failing check leaves the function at once. The guard still puts the old sender back,
        // so later tests do not go on recording.
        const auto restore = qScopeGuard([previous] {
            LiveRegion::setEventSender(previous);
            g_events.clear();
        });
        QLabel* onAir = main().ui()->label_programa;
        auto* region = onAir->findChild<LiveRegion*>();
        QVERIFY(region != nullptr);
        QSignalSpy announced(region, &LiveRegion::announced);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(onAir);
        QVERIFY(iface != nullptr);
        // Counts only description changes of this label, as showing and updating the window can
        // record other events too.
        auto eventsSent = [onAir] {
            int count = 0;
            for (const AccessibleEventRecord& event : g_events)
                count += event.object == onAir && event.type == QAccessible::DescriptionChanged;
            return count;
        };

        main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&main()));
        QCoreApplication::processEvents();
        QCOMPARE(iface->text(QAccessible::Description), onAir->text().simplified());
        announced.clear();
        // Showing the window may announce the first text. Both records start empty from here, so
        // the counts below belong to the changes made by the test.
        g_events.clear();

        // 36000 seconds is 10:00 and 3600 is one hour, on weekday 4: the program begins at the
        // very moment the clock is set to, so it is on air.
        db->exec(QStringLiteral("insert into tv (programa, modofalar, canal, hora, diasemana, diasemanastr, "
                                "duracao) values ('Jornal', '', 'Globo', 36000, 4, 'x', 3600)"));
        // Calls the timer's handler directly, so the test does not depend on when the timer fires.
        main().timer_atualizaTimer();
        QVERIFY(onAir->text().contains(u"Jornal"_qs));
        // The announcement may come a little after the text changes, so this waits for it. The
        // name must stay fixed while the description carries the new text.
        QTRY_COMPARE(announced.size(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), onAir->text().simplified());
        QCOMPARE(iface->text(QAccessible::Name), u"No ar agora"_qs);
        QCOMPARE(iface->text(QAccessible::Description), onAir->text().simplified());
        QCOMPARE(eventsSent(), 1);

        // A repaint with the same text says nothing again.
        onAir->repaint();
        // repaint() paints before it returns, so an announcement caused by painting would be
        // counted already.
        QCOMPARE(announced.size(), 1);

        // Changed while the window is in the tray: told when it is shown again.
        main().hide();
        onAir->setText(u"No ar, neste momento: Novela no canal: Globo"_qs);
        // Still one: a change to a hidden window must not be spoken. Showing the window brings the
        // count to two, with the newest text.
        QCOMPARE(announced.size(), 1);
        main().show();
        QCOMPARE(announced.size(), 2);
        QCOMPARE(iface->text(QAccessible::Description), u"No ar, neste momento: Novela no canal: Globo"_qs);
    }

    // Every captioned button and check box has a mnemonic, and no two keys of a window or of a menu clash.
    void mnemonicsDoNotClash_data() { addWindowRows(); }
    void mnemonicsDoNotClash()
    {
        QFETCH(QString, windowName);
        QWidget* w = window(windowName);
        QVERIFY(w != nullptr);
        QStringList faults;
        QHash<QString, QString> keys; // mnemonic -> who has it
        // Buttons, labels, group boxes and menu titles share one table, because they all answer
        // Alt in the same window. A text without a mnemonic claims nothing.
        auto claim = [&](const QString& text, const QString& owner) {
            const QString key = Mnemonic(text);
            if (key.isEmpty())
                return;
            if (keys.contains(key))
                faults << QStringLiteral("%1: Alt+%2 também é de %3").arg(owner, key, keys[key]);
            keys.insert(key, owner);
        };
        for (QWidget* widget : w->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(w) || widget->window() != w)
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                // Only captions with a letter, digit or underscore need a key, so a button that
                // reads "..." is let off.
                if (button->text().contains(QRegularExpression(QStringLiteral("\\w"))) &&
                    Mnemonic(button->text()).isEmpty())
                    faults << Describe(*widget) +
                                  QStringLiteral(": \"%1\" sem tecla de acesso").arg(button->text());
                claim(button->text(), Describe(*widget));
            } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
                // The label's key moves the focus to its buddy. A label without a buddy has no key
                // to give and is skipped.
                claim(label->text(), Describe(*widget));
            } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
                claim(box->title(), Describe(*widget));
            }
        }
        if (auto* mainWindow = qobject_cast<QMainWindow*>(w)) {
            // The titles on the menu bar use the same Alt keys as the controls of the window, so
            // they go into the same table.
            for (QAction* item : mainWindow->menuBar()->actions())
                claim(item->text(), QStringLiteral("menu ") + Stripped(item->text()));
        }
        for (const QMenu* menu : w->findChildren<const QMenu*>()) {
            // Every menu has a table of its own, since its keys work only while it is open: the
            // same letter in two menus is no clash.
            QHash<QString, QString> inMenu;
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                const QString key = Mnemonic(action->text());
                const QString owner =
                    QStringLiteral("%1 → %2").arg(menu->objectName(), Stripped(action->text()));
                if (key.isEmpty())
                    faults << owner + QStringLiteral(": sem tecla de acesso");
                else if (inMenu.contains(key))
                    faults << owner + QStringLiteral(": Alt+%1 também é de %2").arg(key, inMenu[key]);
                inMenu.insert(key, owner);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The tray menu's items answer their shortcuts from the program's other windows.
    void trayShortcutsWorkInOtherWindows()
    {
        QCOMPARE(main().PopupSystray->actions().value(0)->shortcut(), QKeySequence(u"Ctrl+P"_qs));
        QCOMPARE(main().PopupSystray->actions().constLast()->shortcut(), QKeySequence(u"Ctrl+Q"_qs));
        QCOMPARE(main().ui()->Sair1->shortcut(), QKeySequence(u"Ctrl+Q"_qs));

        QWidget& events = *window(u"frm_verificareventos"_qs);
        // The main window is hidden first, so that finding it visible afterwards shows that Ctrl+P
        // worked from the events window.
        main().hide();
        events.show();
        events.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&events));
        QTest::keyClick(events.focusWidget() ? events.focusWidget() : &events, Qt::Key_P,
                        Qt::ControlModifier);
        QVERIFY(main().isVisible());

        // Ctrl+P brings the main window to the front. Waiting for that before going back keeps its
        // late activation from taking the focus when Ctrl+Q is pressed.
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        events.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&events));
        // Checked beforehand, so the flag found set below can only come from Ctrl+Q.
        QVERIFY(!main().sair_flag);
        QTest::keyClick(events.focusWidget() ? events.focusWidget() : &events, Qt::Key_Q,
                        Qt::ControlModifier);
        QVERIFY(main().sair_flag);
        QVERIFY(!main().isVisible());
    }

    void focusStartsOnTheFirstField_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<QString>("firstField");
        QTest::newRow("principal") << u"main_frm"_qs << u"gridtv"_qs;
        QTest::newRow("editor") << u"frm_editpgm"_qs << u"hora1"_qs;
        QTest::newRow("sobre") << u"AboutBox"_qs << u"OKButton"_qs;
        QTest::newRow("eventos") << u"frm_verificareventos"_qs << u"gridtv"_qs;
        QTest::newRow("fonemas") << u"frm_ajudafonemas"_qs << u"modofalar"_qs;
        QTest::newRow("site") << u"frm_getfromsitenet"_qs << u"edt_nomepgm"_qs;
        QTest::newRow("canal no site") << u"frm_getprogramacaocanal"_qs << u"canal"_qs;
        QTest::newRow("nome correto") << u"frm_seleciona_nome_correto"_qs << u"edt_nome_correto"_qs;
        QTest::newRow("novo canal") << u"frm_seletordecanal"_qs << u"numero"_qs;
        QTest::newRow("xmltv") << u"Tfrm_importarxmltv"_qs << u"edt_arquivo"_qs;
    }
    void focusStartsOnTheFirstField()
    {
        QFETCH(QString, windowName);
        QFETCH(QString, firstField);
        QWidget* w = window(windowName);
        QVERIFY(w != nullptr);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The window's own focus widget is asked for, after activation, without the test setting
        // any focus itself: it is the choice the window makes on opening.
        QVERIFY(w->focusWidget() != nullptr);
        QWidget* focused = w->focusWidget();
        // A combo box's line edit has the focus for its combo box.
        if (qobject_cast<QComboBox*>(focused->parentWidget()) != nullptr)
            focused = focused->parentWidget();
        QCOMPARE(focused->objectName(), firstField);
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
