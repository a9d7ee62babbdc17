// Two processes contending for one INI file: while one holds a writable store, the other
// may read the file but gets no writable store of its own, and its writes are lost.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "ini_test_support.h"
#include "settings/IniFile.h"

namespace {

enum TChildFinding {
    kReadTheFile = 1,            // a read-only store sees what is on disk
    kWritableStoreWasEmpty = 2,  // its writable store could not open the file
    kSameFileOnDiskAfter = 4,    // its release wrote nothing
};

// Forks a child that runs body once the parent sends a byte and answers with its exit
// status; returns the child's id. Fork before the parent takes its store: a forked copy
// of the cache would share the parent's open file, and with it the lock.
template <typename TBody>
int RunChildAfterSignal(TBody body, int& signalFd) {
    int toChild[2];
    if (pipe(toChild) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(toChild[1]);
        char go = 0;
        int status = read(toChild[0], &go, 1) == 1 ? body() : 0;
        _exit(status);  // neither gtest nor the store cache of the parent's copy may run here
    }
    close(toChild[0]);
    signalFd = toChild[1];
    return pid;
}

int WaitForChild(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(IniSharing, SecondProcessCannotWriteWhileFirstHoldsAWritableStore) {
    TTempFolder folder;
    const std::string ini = folder.File("QUARTZLOOM.INI");
    const std::string original = "[S]\r\nK=original\r\nUntouched=x\r\n";
    WriteWholeFile(ini, original);

    int signalFd = -1;
    int pid = RunChildAfterSignal(
            [&]() {
                int finding = 0;
                if (ReadString(ini, "S", "K", "DEF") == "original") finding |= kReadTheFile;
                WriteString(ini, "S", "K", "child");
                WriteString(ini, "S", "ChildOnly", "1");
                if (ReadString(ini, "S", "Untouched", "DEF") == "DEF") finding |= kWritableStoreWasEmpty;
                ReleaseStore(ini);
                if (ReadWholeFile(ini) == original) finding |= kSameFileOnDiskAfter;
                return finding;
            },
            signalFd);
    ASSERT_GT(pid, 0);

    WriteString(ini, "S", "K", "parent");  // takes the writable store and keeps the file open
    ASSERT_EQ(write(signalFd, "g", 1), 1);
    close(signalFd);
    EXPECT_EQ(WaitForChild(pid), kReadTheFile | kWritableStoreWasEmpty | kSameFileOnDiskAfter);

    ReleaseStore(ini);
    EXPECT_EQ(ReadWholeFile(ini), "[S]\r\nK=parent\r\nUntouched=x\r\n\r\n");

    // Released, the file is free for the next writer.
    pid = RunChildAfterSignal(
            [&]() {
                WriteString(ini, "S", "K", "later");
                ReleaseStore(ini);
                return ReadWholeFile(ini) == "[S]\r\nK=later\r\nUntouched=x\r\n\r\n" ? 1 : 0;
            },
            signalFd);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(write(signalFd, "g", 1), 1);
    close(signalFd);
    EXPECT_EQ(WaitForChild(pid), 1);
}

TEST(IniSharing, AFileCreatedByOneWriterIsClosedToAnother) {
    TTempFolder folder;
    const std::string ini = folder.File("new.ini");
    int signalFd = -1;
    int pid = RunChildAfterSignal(
            [&]() {
                WriteString(ini, "S", "B", "2");
                ReleaseStore(ini);
                return ReadWholeFile(ini) == "[S]\r\nA=1\r\n\r\n" ? 1 : 0;
            },
            signalFd);
    WriteString(ini, "S", "A", "1");
    WriteString("", "", "", "");   // the empty path has a store that never writes
    WriteString(ini, "", "", "");  // creates the file and keeps it open
    ASSERT_EQ(ReadWholeFile(ini), "[S]\r\nA=1\r\n\r\n");
    ASSERT_GT(pid, 0);
    ASSERT_EQ(write(signalFd, "g", 1), 1);
    close(signalFd);
    EXPECT_EQ(WaitForChild(pid), 1);
    ReleaseStore(ini);
}

}  // namespace
