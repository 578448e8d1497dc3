#pragma once

#include <functional>
#include <memory>

class CalDavSettings;
class CalendarPublisher;
class Monitor;
class ScheduleWriter;
class SecretStore;
struct Services;
class Tmain_frm;
class Tfrm_editpgm;
class TAboutBox;
class Tfrm_verificareventos;
class Tfrm_ajudafonemas;
class Tfrm_getfromsitenet;
class Tfrm_getprogramacaocanal;
class Tfrm_seleciona_nome_correto;
class Tfrm_seletordecanal;
class Tfrm_importarxmltv;
class Tfrm_conferirgrade;
class Tfrm_perdidos;
class GuideWindow;
class RemindersWindow;

// A secondary window that is created the first time anything reaches it (to show it, read its fields or
// press its buttons), so that its creation handler still runs once, before its first show. Reads like the
// pointer it replaces: `*windows.frm_editpgm`, `windows.frm_editpgm->novo_evento`.
template <typename Window> class OnFirstUse
{
public:
    // make fills the holder it is handed; it is defined where Window is complete.
    void setMaker(std::function<void(std::unique_ptr<Window>&)> make) { m_make = std::move(make); }

    Window* get()
    {
        if (!m_window && m_make)
            m_make(m_window);
        return m_window.get();
    }
    Window& operator*() { return *get(); }
    Window* operator->() { return get(); }

    // The window if it exists already, without creating it; for questions such as "was it that window".
    Window* ifCreated() const { return m_window.get(); }

    // Once the windows are being destroyed, reaching one that is gone must not make it again.
    void stopMaking() { m_make = nullptr; }

private:
    std::function<void(std::unique_ptr<Window>&)> m_make;
    std::unique_ptr<Window> m_window;
};

// The program's windows, one instance each, kept until the program ends. The main window is created at
// start-up; the others on first use (or all at start-up, for callers that want them so).
// Windows reach each other through this table, as they set each other's fields and press each other's
// buttons. Members are destroyed in reverse order: the windows, then the monitor they show.
struct AppWindows
{
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    std::unique_ptr<Monitor> monitor;       // the reminder's engine, which the windows show and drive
    std::unique_ptr<ScheduleWriter> writer; // the pending statements of the schedule and their transaction
    std::unique_ptr<SecretStore> secrets;   // where the calendar's password is kept
    std::unique_ptr<CalendarPublisher> publisher; // the reminders in the user's CalDAV calendar
    std::unique_ptr<Tmain_frm> main_frm;
    OnFirstUse<Tfrm_editpgm> frm_editpgm;
    OnFirstUse<TAboutBox> AboutBox;
    OnFirstUse<Tfrm_verificareventos> frm_verificareventos;
    OnFirstUse<Tfrm_ajudafonemas> frm_ajudafonemas;
    OnFirstUse<Tfrm_getfromsitenet> frm_getfromsitenet;
    OnFirstUse<Tfrm_getprogramacaocanal> frm_getprogramacaocanal;
    OnFirstUse<Tfrm_seleciona_nome_correto> frm_seleciona_nome_correto;
    OnFirstUse<Tfrm_seletordecanal> frm_seletordecanal;
    OnFirstUse<Tfrm_importarxmltv> frm_importarxmltv;
    OnFirstUse<Tfrm_conferirgrade> frm_conferirgrade;
    OnFirstUse<Tfrm_perdidos> frm_perdidos;
    OnFirstUse<GuideWindow> guideWindow;
    OnFirstUse<RemindersWindow> remindersWindow;
    OnFirstUse<CalDavSettings> frm_caldav;
};

// Calls visit on every window slot but the main window's, in start-up order: the one list of them.
template <typename Visit> void ForEachSecondaryWindow(AppWindows& w, Visit&& visit)
{
    visit(w.frm_editpgm);
    visit(w.AboutBox);
    visit(w.frm_verificareventos);
    visit(w.frm_ajudafonemas);
    visit(w.frm_getfromsitenet);
    visit(w.frm_getprogramacaocanal);
    visit(w.frm_seleciona_nome_correto);
    visit(w.frm_seletordecanal);
    visit(w.frm_importarxmltv);
    visit(w.frm_conferirgrade);
    visit(w.frm_perdidos);
    visit(w.guideWindow);
    visit(w.remindersWindow);
    visit(w.frm_caldav);
}

enum class WindowCreation {
    AllAtStart, // every window now, in start-up order
    OnFirstUse, // the main window now, each other one when first reached (what the program does)
};

// Creates the monitor, then the main window: its creation opens the database that later windows read while
// they are created. When the main window could not start (no tv.mdb), nothing further is created and nullptr
// comes back: the program ends.
std::unique_ptr<AppWindows> CreateWindows(Services& services,
                                          WindowCreation creation = WindowCreation::AllAtStart);
