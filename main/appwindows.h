#pragma once

#include <memory>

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

// The program's windows, one instance each, created once at start-up and kept until the program ends.
// Windows reach each other through this table, as they set each other's fields and press each other's
// buttons. Members are destroyed in reverse order, the main window (which owns the database connection) last.
struct AppWindows
{
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    std::unique_ptr<Tmain_frm> main_frm;
    std::unique_ptr<Tfrm_editpgm> frm_editpgm;
    std::unique_ptr<TAboutBox> AboutBox;
    std::unique_ptr<Tfrm_verificareventos> frm_verificareventos;
    std::unique_ptr<Tfrm_ajudafonemas> frm_ajudafonemas;
    std::unique_ptr<Tfrm_getfromsitenet> frm_getfromsitenet;
    std::unique_ptr<Tfrm_getprogramacaocanal> frm_getprogramacaocanal;
    std::unique_ptr<Tfrm_seleciona_nome_correto> frm_seleciona_nome_correto;
    std::unique_ptr<Tfrm_seletordecanal> frm_seletordecanal;
    std::unique_ptr<Tfrm_importarxmltv> frm_importarxmltv;
};

// Creates the windows in start-up order, the main window first: its creation opens the database that later
// windows read while they are created. When the main window could not start (no tv.mdb), nothing further is
// created and nullptr comes back: the program ends.
std::unique_ptr<AppWindows> CreateWindows(Services& services);
