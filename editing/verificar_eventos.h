#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_verificareventos : public QWidget
{
    Q_OBJECT

public:
    Tfrm_verificareventos(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_verificareventos() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
