#pragma once

#include <QString>
#include <QWidget>

struct AppWindows;
struct Services;

// The program editor: one program's weekly airings, its description and its pending statements.
class Tfrm_editpgm : public QWidget
{
    Q_OBJECT

public:
    Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_editpgm() override;

    // Set by the openers before showing the window.
    bool novo_evento = false;
    QString sel_programa;
    QString sel_canal;
    QString sel_duracao;
    bool mudou_descricao = false;

private:
    Services& m_services;
    AppWindows& m_windows;
};
