#include "verificar_eventos.h"

Tfrm_verificareventos::Tfrm_verificareventos(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_verificareventos"));
    setWindowTitle(QStringLiteral("Verificar Eventos"));
    setFixedSize(693, 427);
}

Tfrm_verificareventos::~Tfrm_verificareventos() = default;
