#pragma once

// The exported functions of the pre-shipment control module, looked up by name by the host.
// On 32-bit Windows they follow the host's plug-in calling convention (stdcall) and are
// exported without decoration by preembarque.def alone: a __declspec(dllexport) beside it would
// export each function a second time under its decorated name (_DBSyncXE@12). Elsewhere the
// platform's default convention applies.

#if defined(_WIN32) && !defined(_WIN64)
#define PREEMBARQUE_CALL __stdcall
#else
#define PREEMBARQUE_CALL
#endif

#if defined(_WIN32)
#define PREEMBARQUE_API extern "C"
#else
#define PREEMBARQUE_API extern "C" __attribute__((visibility("default")))
#endif

// Hands over the connection parameter text (NAME=VALUE lines: "SERVER NAME", "USER NAME",
// "PASSWORD", "DEFAULT COMPANY"; 8-bit text in the system code page) and connects. The first
// two arguments are not read; a null text counts as empty.
typedef void(PREEMBARQUE_CALL* DBSyncXEFunction)(void* unused1, void* unused2, const char* parameters);
// Fixes the company in force on the server for the session.
typedef void(PREEMBARQUE_CALL* SetEmpresaFunction)(double company);
// Opens the pre-shipment control report window. The first argument is not read; of the second
// only the low byte counts: non-zero shows the window modally (after checking that the server's
// clock is within 3 hours of this computer's) and returns when it closes; zero shows it and
// returns at once.
typedef void(PREEMBARQUE_CALL* ExFRControlePreEmbarqueFunction)(void* unused, void* modal);
// Releases the module-wide objects; the last call before the host unloads the library.
typedef void(PREEMBARQUE_CALL* LibExitFunction)();
// The text of the error that ended the last export call, for hosts that cannot catch the
// module's exceptions: "" (and 0) after a call that succeeded. Copies at most size - 1 bytes
// and a terminating zero into buffer (8-bit text in the system code page; a database error
// keeps the server's code, as in "ORA-01017: invalid username/password; logon denied") and
// returns the length of the whole text, so that a call with a null buffer asks for the size.
// It reports, and does not change, the state of the other exports.
typedef int(PREEMBARQUE_CALL* LibLastErrorFunction)(char* buffer, int size);
