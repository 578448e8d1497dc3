#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_ajudafonemas : public QWidget
{
    Q_OBJECT

public:
    Tfrm_ajudafonemas(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_ajudafonemas() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
