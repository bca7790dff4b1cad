#pragma once

// Acting as another user, for the cases that need one: root makes files of that user, and runs a
// step as that user in a child process.

#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t OtherUser = 4242; // no one's

// Runs `action` in a child process as OtherUser; gives its exit status, or 100 when the child
// could not become that user (only root can).
inline int AsAnotherUser(const std::function<int()> &action) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresgid(OtherUser, OtherUser, OtherUser) != 0 ||
            ::setresuid(OtherUser, OtherUser, OtherUser) != 0)
            ::_exit(100);
        ::_exit(action());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 101;
    return WEXITSTATUS(status);
}
