#include "seleciona_nome_correto.h"

Tfrm_seleciona_nome_correto::Tfrm_seleciona_nome_correto(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_seleciona_nome_correto"));
    setWindowTitle(QStringLiteral("Selecionar nome do programa"));
    setFixedSize(431, 338);
}

Tfrm_seleciona_nome_correto::~Tfrm_seleciona_nome_correto() = default;
