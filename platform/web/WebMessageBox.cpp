/*
 * Hands both kinds of message straight to WebPage and keeps no state of its own.
 */
#include "platform/web/WebMessageBox.h"

#include "platform/web/WebPage.h"

void WebMessageBox::show(const std::string& title, const std::string& text) { WebPage::showMessage(title, text); }

bool WebMessageBox::ask(const std::string& title, const std::string& text) { return WebPage::ask(title, text); }
