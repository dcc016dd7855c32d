// SPDX-License-Identifier: GPL-2.0-or-later
// kcheckpass: tells, by its exit status alone, whether the bytes on standard
// input are the password of the user running it.
//
//   exit 0  the password is right
//   exit 1  the password is wrong (or empty, or too long)
//   exit 2  the check could not be made (no such user, PAM unusable)
//
// The password comes on standard input only, never from the command line or
// the environment, and is taken byte for byte (no line end is stripped). The
// program prints nothing. It needs no privileges: for a normal user PAM's
// pam_unix verifies the caller's own password through its setgid helper.

#include <security/pam_appl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int exitRight = 0;
constexpr int exitWrong = 1;
constexpr int exitError = 2;

// PAM refuses longer answers anyway; anything beyond is not a password.
constexpr size_t maxPassword = PAM_MAX_RESP_SIZE - 1;

char password[maxPassword + 2];
size_t passwordLength = 0;

void wipe()
{
    explicit_bzero(password, sizeof password);
    passwordLength = 0;
}

// Reads standard input to its end. False when it is longer than a password can be.
bool readPassword()
{
    for (;;) {
        const size_t room = sizeof password - 1 - passwordLength;
        if (room == 0)
            return false;
        const ssize_t n = read(STDIN_FILENO, password + passwordLength, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        passwordLength += size_t(n);
    }
    password[passwordLength] = '\0';
    // A NUL byte would silently cut the password short inside PAM.
    return passwordLength <= maxPassword && std::memchr(password, '\0', passwordLength) == nullptr;
}

int conversation(int count, const pam_message** messages, pam_response** responses, void*)
{
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    auto* replies = static_cast<pam_response*>(std::calloc(size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            replies[i].resp = strdup(password);
            if (!replies[i].resp)
                goto fail;
            break;
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            // Nothing is shown: the exit status is the only answer.
            break;
        default:
            // A visible prompt (a user name, a one-time code) has no answer here.
            goto fail;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
fail:
    for (int i = 0; i < count; ++i) {
        if (replies[i].resp) {
            explicit_bzero(replies[i].resp, std::strlen(replies[i].resp));
            std::free(replies[i].resp);
        }
    }
    std::free(replies);
    return PAM_CONV_ERR;
}

double now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Every refusal takes at least this long, whether or not PAM already waited,
// so guessing stays slow.
void failDelay(double started)
{
    const double remaining = 1.0 - (now() - started);
    if (remaining > 0) {
        timespec ts { time_t(remaining), long((remaining - double(time_t(remaining))) * 1e9) };
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) { }
    }
}

void silenceOutput()
{
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (null > STDERR_FILENO)
            close(null);
    }
}

} // namespace

int main()
{
    const double started = now();
    silenceOutput();
    // The caller may close its end early; a broken pipe must not end the check abnormally.
    signal(SIGPIPE, SIG_IGN);

    // The user is who runs the program, never a name from the environment.
    const passwd* user = getpwuid(getuid());
    if (!user || !user->pw_name)
        return exitError;
    const char* const userName = user->pw_name;

    const bool readable = readPassword();
    if (!readable || passwordLength == 0) {
        wipe();
        failDelay(started);
        return exitWrong;
    }

    const pam_conv conv { conversation, nullptr };
    pam_handle_t* pam = nullptr;
    int rc = pam_start(VELK_PAM_SERVICE, userName, &conv, &pam);
    if (rc != PAM_SUCCESS) {
        wipe();
        return exitError;
    }
    if (const char* display = std::getenv("DISPLAY"))
        pam_set_item(pam, PAM_TTY, display);
    rc = pam_authenticate(pam, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (rc == PAM_SUCCESS)
        rc = pam_acct_mgmt(pam, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    pam_end(pam, rc);
    wipe();

    if (rc == PAM_SUCCESS)
        return exitRight;
    failDelay(started);
    return exitWrong;
}
