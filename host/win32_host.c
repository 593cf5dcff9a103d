/* preembarque-win32-host: a Windows host as the ERP is one. A plain Win32 program in C, without
 * Qt: it registers a window class, shows its main window and runs its own GetMessage loop, and
 * every call into the module is made from its window procedure, in answer to a menu command,
 * on its user-interface thread.
 *
 *   preembarque-win32-host MODULE.dll CONNECTION-FILE [--repeat N] [--handles-per-pass N] STEP...
 *
 * A person picks the steps from the "Módulo" menu; given on the command line they run in order,
 * each as the menu command it is, posted to the host's own queue once the one before has
 * returned (so the host's loop, and only it, runs between two steps), and the whole list N times.
 * The host then closes its window and exits: 0 when every check held, 1 otherwise.
 *
 *   load      LoadLibrary and GetProcAddress of the five exports
 *   connect   DBSyncXE with the connection file's text; LibLastError must stay empty
 *   report    Ex_F_RControlePreEmbarque not modal: it returns at once, and the report window is
 *             shown, owned by the host's main window, without a taskbar button of its own, while
 *             the host's window stays enabled
 *   idle      the host's loop alone runs for a moment (the module's timers and repaints arrive
 *             through it)
 *   modal     Ex_F_RControlePreEmbarque modal: while its window is open (seen from a timer of the
 *             host, which the module's loop must dispatch) the host's window is disabled and owns
 *             it; the host closes it, and when the call returns its window is enabled again
 *   close     closes every window the module shows, as a person does (WM_CLOSE)
 *   exit      LibExit
 *   unload    FreeLibrary; after LibExit the module must then be gone from the process (without it,
 *             a server session's thread may keep it loaded)
 *   quit      ExitProcess there and then (a host that never calls LibExit or FreeLibrary)
 *
 * After each pass the host prints its handles (how many of each kind), its windows and its
 * memory; with --repeat, a growth between the second pass and the last fails the run: any in
 * windows, memory beyond a band of 4 MB and 256 KB a pass, handles beyond --handles-per-pass a
 * pass (2 unless given).
 * Window checks need a windowing platform: under Qt's offscreen platform (QT_QPA_PLATFORM) the
 * module shows no window the host could see, and they are skipped. */

#include "preembarque_exports.h"

#include <windows.h>
#include <winternl.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
    MENU_FIRST = 100, /* the steps' commands, in the order of stepNames */
    TIMER_MODAL_CHECK = 1,
    TIMER_IDLE = 2,
    MAX_STEPS = 64,
    MAX_WINDOWS = 32
};

static const char* const stepNames[] = {"load", "connect", "report", "idle", "modal", "close", "exit", "unload", "quit"};
enum Step { STEP_LOAD, STEP_CONNECT, STEP_REPORT, STEP_IDLE, STEP_MODAL, STEP_CLOSE, STEP_EXIT, STEP_UNLOAD, STEP_QUIT, STEP_COUNT };
static const wchar_t* const menuTexts[] = {L"&Carregar o módulo", L"C&onectar", L"&Relatório", L"Esperar", L"Relatório &modal",
                                           L"&Fechar as janelas do módulo", L"&LibExit", L"&Descarregar o módulo",
                                           L"&Sair sem LibExit"};

typedef struct {
    unsigned long handles;
    unsigned long windows;
    unsigned long commitKb;
    unsigned long workingSetKb;
} Usage;

static struct {
    const char* modulePath;
    char* connection;
    HWND main;
    HMODULE module;
    DBSyncXEFunction dbSync;
    ExFRControlePreEmbarqueFunction openReport;
    LibExitFunction libExit;
    LibLastErrorFunction libLastError;
    int steps[MAX_STEPS];
    int stepCount;
    int nextStep;
    int passes;
    int pass;
    int failures;
    int windowChecks; /* the module shows windows the host can see */
    long handlesPerPass; /* the handles a pass may leave behind */
    int modalSeen;
    int exited; /* LibExit called since the module was loaded */
    Usage first;
} host;

static void say(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    putchar('\n');
    fflush(stdout);
}

static void fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    fputs("FAILED: ", stdout);
    vprintf(format, arguments);
    va_end(arguments);
    putchar('\n');
    fflush(stdout);
    ++host.failures;
}

static char* fileText(const char* path)
{
    FILE* file = fopen(path, "rb");
    char* text = NULL;
    long size;
    if (!file)
        return NULL;
    if (fseek(file, 0, SEEK_END) == 0 && (size = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        text = (char*)malloc((size_t)size + 1);
        if (text && fread(text, 1, (size_t)size, file) == (size_t)size) {
            text[size] = '\0';
        } else {
            free(text);
            text = NULL;
        }
    }
    fclose(file);
    return text;
}

/* The windows the module shows: the visible top-level windows of this thread but the host's. */
typedef struct {
    HWND windows[MAX_WINDOWS];
    int count;
} WindowList;

static BOOL CALLBACK collectWindow(HWND window, LPARAM list)
{
    WindowList* found = (WindowList*)list;
    if (window != host.main && IsWindowVisible(window) && found->count < MAX_WINDOWS)
        found->windows[found->count++] = window;
    return TRUE;
}

static WindowList moduleWindows(void)
{
    WindowList found;
    found.count = 0;
    EnumThreadWindows(GetCurrentThreadId(), collectWindow, (LPARAM)&found);
    return found;
}

static void checkOwned(const WindowList* shown, const char* what)
{
    int i;
    char title[256];
    for (i = 0; i < shown->count; ++i) {
        HWND window = shown->windows[i];
        GetWindowTextA(window, title, sizeof title);
        if (GetWindow(window, GW_OWNER) != host.main)
            fail("%s: the window \"%s\" (%p) is not owned by the host's window %p but by %p", what, title, (void*)window,
                 (void*)host.main, (void*)GetWindow(window, GW_OWNER));
        else if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_APPWINDOW)
            fail("%s: the window \"%s\" asks for a taskbar button of its own", what, title);
        else
            say("  %s: \"%s\" owned by the host's window", what, title);
    }
}

static void checkLastError(const char* call)
{
    char text[1024];
    const int size = host.libLastError(text, (int)sizeof text);
    if (size != 0)
        fail("%s: LibLastError \"%s\"", call, text);
}

static FARPROC lookUp(const char* name)
{
    FARPROC address = GetProcAddress(host.module, name);
    if (!address)
        fail("%s is not exported under that name", name);
    return address;
}

static int loaded(const char* step)
{
    if (host.module)
        return 1;
    fail("%s: the module is not loaded", step);
    return 0;
}

/* What the process holds: its handles, its committed memory (private bytes) as the system's
 * process list tells it, and its windows, hidden ones included, standing for its USER objects
 * (Wine keeps GetGuiResources and GetProcessHandleCount as stubs that say 0). */
static BOOL CALLBACK countWindow(HWND window, LPARAM count)
{
    (void)window;
    ++*(unsigned long*)count;
    return TRUE;
}

enum { HANDLE_VALUES = 16384, HANDLE_TYPES = 32 };

/* The kind of object a handle names ("Event", "Thread", "Key"...). */
static void describeHandle(HANDLE handle, char* text, size_t size)
{
    union {
        PUBLIC_OBJECT_TYPE_INFORMATION info;
        char bytes[512];
    } type;
    ULONG length = 0;
    snprintf(text, size, "?");
    if (NtQueryObject(handle, ObjectTypeInformation, &type, sizeof type, &length) >= 0)
        snprintf(text, size, "%.*ls", (int)(type.info.TypeName.Length / sizeof(WCHAR)), type.info.TypeName.Buffer);
}

/* Counts the open handles, and prints how many of each kind, so that what a pass leaves behind
 * can be named. */
static unsigned long openHandles(void)
{
    char names[HANDLE_TYPES][64];
    unsigned long counts[HANDLE_TYPES];
    int kinds = 0;
    int kind;
    unsigned long count = 0;
    DWORD flags;
    UINT_PTR index;
    char type[64];
    char line[1024];
    size_t used = 0;
    for (index = 1; index < HANDLE_VALUES; ++index) {
        HANDLE handle = (HANDLE)(index * 4);
        if (!GetHandleInformation(handle, &flags))
            continue;
        ++count;
        describeHandle(handle, type, sizeof type);
        for (kind = 0; kind < kinds && strcmp(names[kind], type) != 0; ++kind) {
        }
        if (kind == kinds && kinds < HANDLE_TYPES) {
            snprintf(names[kinds], sizeof names[kinds], "%s", type);
            counts[kinds++] = 0;
        }
        if (kind < kinds)
            ++counts[kind];
    }
    line[0] = '\0';
    for (kind = 0; kind < kinds && used < sizeof line; ++kind)
        used += (size_t)snprintf(line + used, sizeof line - used, " %s %lu", names[kind], counts[kind]);
    say("  handles:%s", line);
    return count;
}

static Usage usage(void)
{
    Usage now;
    ULONG size = 1 << 20;
    char* list = NULL;
    NTSTATUS status = 0;
    memset(&now, 0, sizeof now);
    EnumThreadWindows(GetCurrentThreadId(), countWindow, (LPARAM)&now.windows);
    for (;;) {
        free(list);
        list = (char*)malloc(size);
        if (!list)
            return now;
        status = NtQuerySystemInformation(SystemProcessInformation, list, size, &size);
        if (status != (NTSTATUS)0xC0000004L /* STATUS_INFO_LENGTH_MISMATCH */)
            break;
        size += 1 << 16;
    }
    /* Wine reports there the size of its handle table, which grows in powers of two: the handles
     * themselves are counted as the values the system takes for one. */
    now.handles = openHandles();
    if (status >= 0) {
        const char* entry = list;
        for (;;) {
            const SYSTEM_PROCESS_INFORMATION* process = (const SYSTEM_PROCESS_INFORMATION*)entry;
            if ((DWORD)(UINT_PTR)process->UniqueProcessId == GetCurrentProcessId()) {
                now.commitKb = (unsigned long)(process->VirtualMemoryCounters.PagefileUsage / 1024);
                now.workingSetKb = (unsigned long)(process->VirtualMemoryCounters.WorkingSetSize / 1024);
                break;
            }
            if (process->NextEntryOffset == 0)
                break;
            entry += process->NextEntryOffset;
        }
    }
    free(list);
    return now;
}

static void measure(void)
{
    const Usage now = usage();
    say("pass %d: %lu handles, %lu windows, %lu KB committed, %lu KB working set", host.pass + 1, now.handles, now.windows,
        now.commitKb, now.workingSetKb);
    /* The first pass loads what stays (the system's own libraries, the pinned widget library);
     * from the second on, a pass must give back what it took. */
    if (host.pass == 1) {
        host.first = now;
    } else if (host.pass > 1 && host.pass == host.passes - 1) {
        const long passes = host.pass - 1;
        const long handleGrowth = (long)now.handles - (long)host.first.handles;
        const long windowGrowth = (long)now.windows - (long)host.first.windows;
        const long kbGrowth = (long)now.commitKb - (long)host.first.commitKb;
        say("growth over the last %ld passes: %ld handles, %ld windows, %ld KB committed, %ld KB working set", passes,
            handleGrowth, windowGrowth, kbGrowth, (long)now.workingSetKb - (long)host.first.workingSetKb);
        if (handleGrowth > host.handlesPerPass * passes || windowGrowth > 0)
            fail("the host process keeps handles or windows from every pass");
        /* The heaps swing between two passes by up to 2 MB (seen: 1.1 to 1.7 MB, one pass up,
         * the next down): a pass is judged against a band, and a steady leak shows over many
         * passes. */
        if (kbGrowth > 4096 + 256 * passes)
            fail("the host process grows by %ld KB over %ld passes", kbGrowth, passes);
    }
}

static void runStep(int step)
{
    switch (step) {
    case STEP_LOAD:
        if (host.module) {
            fail("load: the module is loaded already");
            break;
        }
        /* The module's own folder first for what it links (Qt beside it), as a plant installs it. */
        host.module = LoadLibraryExA(host.modulePath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!host.module) {
            fail("load: cannot load %s: error %lu", host.modulePath, (unsigned long)GetLastError());
            break;
        }
        host.dbSync = (DBSyncXEFunction)(void (*)(void))lookUp("DBSyncXE");
        host.openReport = (ExFRControlePreEmbarqueFunction)(void (*)(void))lookUp("Ex_F_RControlePreEmbarque");
        host.libExit = (LibExitFunction)(void (*)(void))lookUp("LibExit");
        host.libLastError = (LibLastErrorFunction)(void (*)(void))lookUp("LibLastError");
        break;
    case STEP_CONNECT:
        if (!loaded("connect"))
            break;
        host.dbSync(NULL, NULL, host.connection);
        checkLastError("DBSyncXE");
        break;
    case STEP_REPORT: {
        WindowList shown;
        if (!loaded("report"))
            break;
        host.openReport(NULL, NULL);
        checkLastError("Ex_F_RControlePreEmbarque");
        if (!IsWindowEnabled(host.main))
            fail("report: the host's window was left disabled by a window that is not modal");
        if (!host.windowChecks)
            break;
        shown = moduleWindows();
        if (shown.count == 0)
            fail("report: the report window is not shown");
        checkOwned(&shown, "report");
        break;
    }
    case STEP_MODAL:
        if (!loaded("modal"))
            break;
        host.modalSeen = 0;
        SetTimer(host.main, TIMER_MODAL_CHECK, 250, NULL);
        /* Of the second argument only the low byte counts. */
        host.openReport(NULL, (void*)(UINT_PTR)0x101);
        KillTimer(host.main, TIMER_MODAL_CHECK);
        checkLastError("Ex_F_RControlePreEmbarque (modal)");
        if (!host.modalSeen)
            fail("modal: the call returned before its window was seen open");
        if (!IsWindowEnabled(host.main))
            fail("modal: the host's window stays disabled after the modal window closed");
        else
            say("  modal: closed; the host's window is enabled again");
        break;
    case STEP_CLOSE: {
        const WindowList shown = moduleWindows();
        int i;
        for (i = 0; i < shown.count; ++i)
            SendMessageA(shown.windows[i], WM_CLOSE, 0, 0);
        break;
    }
    case STEP_EXIT:
        if (loaded("exit")) {
            host.libExit();
            host.exited = 1;
        }
        break;
    case STEP_UNLOAD: {
        char name[MAX_PATH];
        const char* slash;
        if (!loaded("unload"))
            break;
        if (!FreeLibrary(host.module))
            fail("unload: FreeLibrary failed: error %lu", (unsigned long)GetLastError());
        host.module = NULL;
        slash = strrchr(host.modulePath, '\\');
        if (!slash)
            slash = strrchr(host.modulePath, '/');
        snprintf(name, sizeof name, "%s", slash ? slash + 1 : host.modulePath);
        /* Without LibExit a server session's thread keeps the module loaded (waiting for it inside
         * the loader would hang), so only a closed module must be gone. */
        if (GetModuleHandleA(name)) {
            if (host.exited)
                fail("unload: %s stays loaded", name);
            else
                say("unload: %s stays loaded without LibExit", name);
        }
        host.exited = 0;
        break;
    }
    case STEP_QUIT:
        say("quitting without LibExit");
        ExitProcess(host.failures > 0 ? 1 : 0);
        break;
    default:
        break;
    }
}

static void postNextStep(void)
{
    if (host.nextStep == host.stepCount) {
        if (host.stepCount > 0)
            measure();
        host.nextStep = 0;
        if (++host.pass >= host.passes || host.stepCount == 0) {
            if (host.stepCount > 0)
                PostMessageA(host.main, WM_CLOSE, 0, 0);
            return;
        }
    }
    PostMessageA(host.main, WM_COMMAND, MENU_FIRST + host.steps[host.nextStep++], 0);
}

/* A timer of the host's own window, which fires only while something dispatches the host's
 * messages: during a modal call, the module's loop. */
static void checkModalWindow(void)
{
    const WindowList shown = moduleWindows();
    int i;
    if (shown.count == 0)
        return; /* not shown yet */
    KillTimer(host.main, TIMER_MODAL_CHECK);
    host.modalSeen = 1;
    if (host.windowChecks) {
        if (IsWindowEnabled(host.main))
            fail("modal: the host's window takes input while the modal window is open");
        else
            say("  modal: the host's window is disabled while the modal window is open");
        checkOwned(&shown, "modal");
    }
    for (i = 0; i < shown.count; ++i)
        PostMessageA(shown.windows[i], WM_CLOSE, 0, 0);
}

static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const int step = (int)LOWORD(wParam) - MENU_FIRST;
        if (step < 0 || step >= STEP_COUNT)
            break;
        say("%s", stepNames[step]);
        runStep(step);
        /* Scripted steps follow one another; the idle step goes on when its timer fires. */
        if (host.stepCount > 0 && step != STEP_IDLE)
            postNextStep();
        else if (step == STEP_IDLE)
            SetTimer(window, TIMER_IDLE, 500, NULL);
        return 0;
    }
    case WM_TIMER:
        if (wParam == TIMER_MODAL_CHECK) {
            checkModalWindow();
        } else if (wParam == TIMER_IDLE) {
            KillTimer(window, TIMER_IDLE);
            if (host.stepCount > 0)
                postNextStep();
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static HMENU makeMenu(void)
{
    HMENU bar = CreateMenu();
    HMENU module = CreatePopupMenu();
    int step;
    for (step = 0; step < STEP_COUNT; ++step)
        AppendMenuW(module, MF_STRING, (UINT_PTR)(MENU_FIRST + step), menuTexts[step]);
    AppendMenuW(bar, MF_POPUP, (UINT_PTR)module, L"&Módulo");
    return bar;
}

static int stepOf(const char* name)
{
    int step;
    for (step = 0; step < STEP_COUNT; ++step)
        if (strcmp(name, stepNames[step]) == 0)
            return step;
    return -1;
}

int main(int argc, char** argv)
{
    WNDCLASSA windowClass;
    MSG message;
    const char* platform = getenv("QT_QPA_PLATFORM");
    int i;
    if (argc < 3) {
        fprintf(stderr, "usage: %s MODULE.dll CONNECTION-FILE [--repeat N] [--handles-per-pass N] STEP...\n", argv[0]);
        return 2;
    }
    host.modulePath = argv[1];
    host.connection = fileText(argv[2]);
    if (!host.connection) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    host.passes = 1;
    /* A handle table keeps some slack. */
    host.handlesPerPass = 2;
    for (i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            host.passes = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--handles-per-pass") == 0 && i + 1 < argc) {
            host.handlesPerPass = atol(argv[++i]);
        } else if (stepOf(argv[i]) >= 0 && host.stepCount < MAX_STEPS) {
            host.steps[host.stepCount++] = stepOf(argv[i]);
        } else {
            fprintf(stderr, "unknown step %s (steps: load connect report idle modal close exit unload quit)\n", argv[i]);
            return 2;
        }
    }
    if (host.passes < 1)
        host.passes = 1;
    host.windowChecks = !(platform && strncmp(platform, "offscreen", 9) == 0);
    if (!host.windowChecks)
        say("off screen: the module's windows are not checked");

    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "PreEmbarqueHost";
    if (!RegisterClassA(&windowClass)) {
        fprintf(stderr, "cannot register the window class: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    host.main = CreateWindowExA(0, windowClass.lpszClassName, "ERP (host)", WS_OVERLAPPEDWINDOW, 40, 40, 640, 400, NULL,
                                makeMenu(), windowClass.hInstance, NULL);
    if (!host.main) {
        fprintf(stderr, "cannot create the host's window: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    ShowWindow(host.main, SW_SHOWNORMAL);
    UpdateWindow(host.main);
    SetForegroundWindow(host.main);
    postNextStep();
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    free(host.connection);
    if (host.failures > 0) {
        say("%d checks failed", host.failures);
        return 1;
    }
    say("every check held");
    return 0;
}
