#include "ajudafonemas.h"

Tfrm_ajudafonemas::Tfrm_ajudafonemas(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_ajudafonemas"));
    setWindowTitle(QStringLiteral("Ajuda com fonemas"));
    setFixedSize(420, 330);
}

Tfrm_ajudafonemas::~Tfrm_ajudafonemas() = default;
