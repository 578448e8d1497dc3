#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_seleciona_nome_correto : public QWidget
{
    Q_OBJECT

public:
    Tfrm_seleciona_nome_correto(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_seleciona_nome_correto() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
