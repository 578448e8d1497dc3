#include "getfromsitenet.h"

Tfrm_getfromsitenet::Tfrm_getfromsitenet(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_getfromsitenet"));
    setWindowTitle(QStringLiteral("Pegando do site da NET"));
    setFixedSize(573, 264);
}

Tfrm_getfromsitenet::~Tfrm_getfromsitenet() = default;
