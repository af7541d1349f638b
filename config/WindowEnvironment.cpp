/*
 * Puts a WindowEnvironment's overrides into the program-wide setters for as long as an
 * InstalledEnvironment lives, and undoes them in its destructor. Each member is installed only
 * when it is set. The destructor resets exactly those members to an empty value, which brings back
 * the real behaviour, and leaves the unset ones alone. The answer timeout is the one value saved
 * and restored instead of emptied. The copy kept in installed_ decides at destruction which resets
 * happen.
 */
#include "config/WindowEnvironment.h"

#include "config/LinkFooter.h"
#include "config/ServiceSender.h"
#include "config/controls/CSkinDialog.h"
#include "config/controls/SkinGlobals.h"

namespace tx::config {

InstalledEnvironment::InstalledEnvironment(const WindowEnvironment& environment)
    : installed_(environment) {
    if (!installed_.programFolder.isEmpty()) {
        controls::SkinGlobals::setProgramFolder(installed_.programFolder);
    }
    if (installed_.openUrl) {
        HelpLinks::setUrlOpener(installed_.openUrl);
    }
    if (installed_.runDialog) {
        controls::Modal::setDialogRunner(installed_.runDialog);
    }
    if (installed_.runBox) {
        controls::Modal::setBoxRunner(installed_.runBox);
    }
    if (installed_.runFileDialog) {
        controls::Modal::setFileRunner(installed_.runFileDialog);
    }
    if (installed_.processRunning) {
        LinkFooter::setProcessProbe(installed_.processRunning);
    }
    if (installed_.listPrograms) {
        OpenPrograms::setLister(installed_.listPrograms);
    }
    if (installed_.systemMove.start) {
        controls::CSkinDialog::setSystemMove(installed_.systemMove);
    }
    // Read before any change, so the destructor can put back the exact earlier limit and not some
    // default. A zero or negative timeout leaves the sender's limit as it is.
    answerTimeoutBefore_ = ServiceSender::answerTimeout();
    if (installed_.serviceAnswerTimeout.count() > 0) {
        ServiceSender::setAnswerTimeout(installed_.serviceAnswerTimeout);
    }
}

InstalledEnvironment::~InstalledEnvironment() {
    // Only what was installed: empty values put back the real ones.
    if (!installed_.programFolder.isEmpty()) {
        controls::SkinGlobals::setProgramFolder(QString());
    }
    if (installed_.openUrl) {
        HelpLinks::setUrlOpener({});
    }
    if (installed_.runDialog) {
        controls::Modal::setDialogRunner({});
    }
    if (installed_.runBox) {
        controls::Modal::setBoxRunner({});
    }
    if (installed_.runFileDialog) {
        controls::Modal::setFileRunner({});
    }
    if (installed_.processRunning) {
        LinkFooter::setProcessProbe({});
    }
    if (installed_.listPrograms) {
        OpenPrograms::setLister({});
    }
    if (installed_.systemMove.start) {
        controls::CSkinDialog::setSystemMove({});
    }
    if (installed_.serviceAnswerTimeout.count() > 0) {
        ServiceSender::setAnswerTimeout(answerTimeoutBefore_);
    }
}

}  // namespace tx::config
