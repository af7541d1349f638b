#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace tx::config {

// The window's ways out to help: the maker's web address and the help page
// shipped in the program folder, opened by the desktop's handler; F1 over
// the window opens the help page. A failed open (no opener, or one that ends
// with an error: a desktop without a browser) is said in a message box over
// the window with the address or the help page's path, to open by hand:
// nothing else would show that the click was heard.
class HelpLinks : public QObject {
public:
    explicit HelpLinks(QWidget& window);

    // How web addresses and the help document are opened (xdg-open by
    // default and after an empty opener; tests record instead): false when
    // it could not.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);
    // The maker's web address (a build setting), and the name shown for it.
    static QString makerWebAddress();
    static QString makerHost();
    // The help document in the program folder.
    static QString helpPath();

    void openWebAddress();
    void openHelp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens url; says failure in a message box when nothing opens it.
    void open(const QUrl& url, const QString& failure);

    QWidget& window_;
};

}  // namespace tx::config
