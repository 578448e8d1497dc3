#include "appwindows.h"

#include "about.h"
#include "ajudafonemas.h"
#include "conferirgrade.h"
#include "editpgm.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "importarxmltv.h"
#include "main_tv.h"
#include "seleciona_nome_correto.h"
#include "seletorcanal.h"
#include "verificar_eventos.h"
#include "windowhelpers.h"

AppWindows::AppWindows() = default;
AppWindows::~AppWindows()
{
    frm_editpgm.stopMaking();
    AboutBox.stopMaking();
    frm_verificareventos.stopMaking();
    frm_ajudafonemas.stopMaking();
    frm_getfromsitenet.stopMaking();
    frm_getprogramacaocanal.stopMaking();
    frm_seleciona_nome_correto.stopMaking();
    frm_seletordecanal.stopMaking();
    frm_importarxmltv.stopMaking();
    frm_conferirgrade.stopMaking();
}

namespace {

// Windows made from the services and the table of windows.
template <typename Window> void MakeOnFirstUse(OnFirstUse<Window>& slot, Services& services, AppWindows& w)
{
    slot.setMaker([&services, &w](std::unique_ptr<Window>& window) {
        window = std::make_unique<Window>(services, w);
        FitFormToFont(*window);
    });
}

} // namespace

std::unique_ptr<AppWindows> CreateWindows(Services& services, WindowCreation creation)
{
    auto windows = std::make_unique<AppWindows>();
    AppWindows& w = *windows;
    w.main_frm = std::make_unique<Tmain_frm>(services, w);
    if (!w.main_frm->started())
        return nullptr;
    // A larger desktop font grows every form alike, once its controls are all made.
    FitFormToFont(*w.main_frm);
    MakeOnFirstUse(w.frm_editpgm, services, w);
    w.AboutBox.setMaker([](std::unique_ptr<TAboutBox>& window) {
        window = std::make_unique<TAboutBox>();
        FitFormToFont(*window);
    });
    MakeOnFirstUse(w.frm_verificareventos, services, w);
    MakeOnFirstUse(w.frm_ajudafonemas, services, w);
    MakeOnFirstUse(w.frm_getfromsitenet, services, w);
    MakeOnFirstUse(w.frm_getprogramacaocanal, services, w);
    MakeOnFirstUse(w.frm_seleciona_nome_correto, services, w);
    MakeOnFirstUse(w.frm_seletordecanal, services, w);
    MakeOnFirstUse(w.frm_importarxmltv, services, w);
    MakeOnFirstUse(w.frm_conferirgrade, services, w);
    if (creation == WindowCreation::AllAtStart) {
        w.frm_editpgm.get();
        w.AboutBox.get();
        w.frm_verificareventos.get();
        w.frm_ajudafonemas.get();
        w.frm_getfromsitenet.get();
        w.frm_getprogramacaocanal.get();
        w.frm_seleciona_nome_correto.get();
        w.frm_seletordecanal.get();
        w.frm_importarxmltv.get();
        w.frm_conferirgrade.get();
    }
    return windows;
}
