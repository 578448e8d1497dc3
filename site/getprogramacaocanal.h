#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_getprogramacaocanal : public QWidget
{
    Q_OBJECT

public:
    Tfrm_getprogramacaocanal(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_getprogramacaocanal() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
