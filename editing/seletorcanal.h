#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_seletordecanal : public QWidget
{
    Q_OBJECT

public:
    Tfrm_seletordecanal(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_seletordecanal() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
