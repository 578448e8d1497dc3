#pragma once

#include <QWidget>

struct AppWindows;
struct Services;

class Tfrm_getfromsitenet : public QWidget
{
    Q_OBJECT

public:
    Tfrm_getfromsitenet(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_getfromsitenet() override;

private:
    Services& m_services;
    AppWindows& m_windows;
};
