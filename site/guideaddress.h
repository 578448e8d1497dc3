#pragma once

#include <QString>

#include <optional>

class Dialogs;
class QSettings;
struct Services;

// The guide's base address as the user sets it and as the import windows take it.

// Asks for the address with the input box, proposing the stored one, and stores it under site/base_url. A
// blank answer removes the setting; an answer that is no http or https address with a host is refused with
// a message and changes nothing. A closing slash is dropped. Cancel changes nothing.
void AskSiteBaseUrl(Dialogs& dialogs, QSettings& settings);

// The address to read pages from, or nothing after telling the user that no address is set.
std::optional<QString> SiteBaseUrlOrNotice(const Services& services);

// What the user is told when no address is set.
QString NoSiteBaseUrlText();
