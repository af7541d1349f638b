/*
 * Starts the service by handing argc and argv to CVelmorhidApp::run and returning its exit status.
 */
#include "service/CVelmorhidApp.h"

int main(int argc, char** argv) {
    return tx::service::CVelmorhidApp::run(argc, argv);
}
