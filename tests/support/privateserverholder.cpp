// Holds a private server for tst_privateserver: starts one, says where it is
// ("ready FOLDER PID" on standard output) and keeps it until its standard
// input ends, or until it is killed, which is the case the test is about.

#include "support/privateserver.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    PrivateServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.failure()));
        return 1;
    }
    const PrivateServer::Answer answer = server.admin(QStringLiteral("select current_user"));
    if (!answer.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(answer.error));
        return 1;
    }
    std::printf("ready %s %lld\n", qPrintable(server.socketFolder()), server.serverPid());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
