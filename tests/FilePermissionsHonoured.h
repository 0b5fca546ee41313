#pragma once

// File permissions as an ordinary user meets them. Tests often run as root, whom the kernel
// lets write to read-only files and folders; while a TFilePermissionsHonoured lives, this thread
// gives up that override (it keeps the right to take it back), so a read-only file is read-only
// for the code under test too. For any other user it does nothing.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TFilePermissionsHonoured {
public:
    TFilePermissionsHonoured() {
        if (geteuid() != 0 || syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {FSaved[0], FSaved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        FActive = syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TFilePermissionsHonoured() {
        if (FActive)
            syscall(SYS_capset, &FHeader, FSaved);
    }
    TFilePermissionsHonoured(const TFilePermissionsHonoured&) = delete;
    TFilePermissionsHonoured& operator=(const TFilePermissionsHonoured&) = delete;

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FActive = false;
};
