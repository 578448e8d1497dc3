#include "appwindows.h"

#include "about.h"
#include "ajudafonemas.h"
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
AppWindows::~AppWindows() = default;

std::unique_ptr<AppWindows> CreateWindows(Services& services)
{
    auto windows = std::make_unique<AppWindows>();
    AppWindows& w = *windows;
    w.main_frm = std::make_unique<Tmain_frm>(services, w);
    if (!w.main_frm->started())
        return nullptr;
    w.frm_editpgm = std::make_unique<Tfrm_editpgm>(services, w);
    w.AboutBox = std::make_unique<TAboutBox>();
    w.frm_verificareventos = std::make_unique<Tfrm_verificareventos>(services, w);
    w.frm_ajudafonemas = std::make_unique<Tfrm_ajudafonemas>(services, w);
    w.frm_getfromsitenet = std::make_unique<Tfrm_getfromsitenet>(services, w);
    w.frm_getprogramacaocanal = std::make_unique<Tfrm_getprogramacaocanal>(services, w);
    w.frm_seleciona_nome_correto = std::make_unique<Tfrm_seleciona_nome_correto>(services, w);
    w.frm_seletordecanal = std::make_unique<Tfrm_seletordecanal>(services, w);
    w.frm_importarxmltv = std::make_unique<Tfrm_importarxmltv>(services, w);
    // A larger desktop font grows every form alike, once its controls are all made.
    for (QWidget* form : std::initializer_list<QWidget*>{
             w.main_frm.get(), w.frm_editpgm.get(), w.AboutBox.get(), w.frm_verificareventos.get(),
             w.frm_ajudafonemas.get(), w.frm_getfromsitenet.get(), w.frm_getprogramacaocanal.get(),
             w.frm_seleciona_nome_correto.get(), w.frm_seletordecanal.get(), w.frm_importarxmltv.get()})
        FitFormToFont(*form);
    return windows;
}
