/*
 * Builds the table of windows and the shared objects they work with, in dependency order. The main
 * window is made directly, while the others get a maker that runs when their slot is first
 * reached, or straight away when the caller asks for all at start. Services and the table are
 * captured by reference, so both must outlive the windows.
 */
#include "appwindows.h"

#include "about.h"
#include "ajudafonemas.h"
#include "caldavsettings.h"
#include "calendarpublisher.h"
#include "conferirgrade.h"
#include "editpgm.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "guidewindow.h"
#include "importarxmltv.h"
#include "keptguide.h"
#include "main_tv.h"
#include "monitor.h"
#include "perdidos.h"
#include "reminderswindow.h"
#include "schedulewriter.h"
#include "secretstore.h"
#include "seleciona_nome_correto.h"
#include "seletorcanal.h"
#include "services.h"
#include "verificar_eventos.h"
#include "windowhelpers.h"

#include <QDir>

#include <type_traits>

AppWindows::AppWindows() = default;
AppWindows::~AppWindows()
{
    // This runs before the members are destroyed, so a window's destructor that reaches an empty
    // slot gets null instead of building a new window.
    ForEachSecondaryWindow(*this, [](auto& slot) { slot.stopMaking(); });
}

namespace {

// Windows made from the services and the table of windows, from the services alone, or (the about box) from
// neither.
template <typename Window> void MakeOnFirstUse(OnFirstUse<Window>& slot, Services& services, AppWindows& w)
{
    // The slot stays empty until the constructor returns, so a window must not reach its own slot
    // while being constructed: get() would start making it again.
    slot.setMaker([&services, &w](std::unique_ptr<Window>& window) {
        if constexpr (std::is_constructible_v<Window, Services&, AppWindows&>)
            window = std::make_unique<Window>(services, w);
        else if constexpr (std::is_constructible_v<Window, Services&>)
            window = std::make_unique<Window>(services);
        else
            window = std::make_unique<Window>();
        FitFormToFont(*window);
    });
}

} // namespace

std::unique_ptr<AppWindows> CreateWindows(Services& services, WindowCreation creation)
{
    auto windows = std::make_unique<AppWindows>();
    AppWindows& w = *windows;
    w.monitor =
        std::make_unique<Monitor>(services.connection, services.clock, services.voice, services.settings,
                                  services.guideDownloads, KeptGuidePath(QDir::currentPath()));
    w.writer = std::make_unique<ScheduleWriter>(services.connection);
    w.writer->setLockWait(services.lockWait);
    if (services.secretStore)
        w.secrets = services.secretStore();
    // Covers both a missing factory and a factory that returned nothing; the publisher below
    // dereferences the store.
    if (!w.secrets)
        w.secrets = std::make_unique<MemorySecretStore>();
    std::unique_ptr<CalDavClient> calendarClient =
        services.calendarClients ? services.calendarClients() : std::unique_ptr<CalDavClient>();
    if (!calendarClient)
        calendarClient = std::make_unique<OfflineCalDavClient>();
    w.publisher = std::make_unique<CalendarPublisher>(services.connection, services.settings, services.clock,
                                                      *w.secrets, std::move(calendarClient));
    w.main_frm = std::make_unique<Tmain_frm>(services, w);
    // Returning here destroys everything made so far, along with the table.
    if (!w.main_frm->started())
        return nullptr;
    // A larger desktop font grows every form alike, once its controls are all made.
    FitFormToFont(*w.main_frm);
    // Makers are set only now, so during the main window's constructor these slots still give
    // null.
    ForEachSecondaryWindow(w, [&services, &w](auto& slot) { MakeOnFirstUse(slot, services, w); });
    if (creation == WindowCreation::AllAtStart)
        ForEachSecondaryWindow(w, [](auto& slot) { slot.get(); });
    // Comes last, when each slot it might reach already has its maker.
    w.main_frm->startPublishing();
    return windows;
}
