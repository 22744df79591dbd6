// Message maps: each window class lists the messages it handles in a static
// table that chains to its base class's table. An entry holds a small thunk
// that unpacks the message parameters and calls the class's handler.
//
//   class CMyWnd : public CWnd { ... afx_msg void OnTimer(UINT nIDEvent); DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//       ON_WM_TIMER()
//   END_MESSAGE_MAP()
#pragma once

#include <type_traits>

#include "platform/user/user.h"
#include "platform/win16.h"

class CWnd;
class CDC;

using AFX_PMSGTHUNK = LRESULT (*)(CWnd* pWnd, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;              // WM_COMMAND: the notification code
    UINT nID;                // WM_COMMAND: the command or control id
    AFX_PMSGTHUNK pfnThunk;  // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Marks a message handler, as the framework's code does.
#define afx_msg

// clang-format off

#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;

// The table is a local static of a member function, so the thunks may call
// protected handlers and name the class as ThisClass.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }   \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                     \
    {                                                                                   \
        using ThisClass = theClass;                                                     \
        using TheBaseClass = baseClass;                                                 \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

#define END_MESSAGE_MAP()                                                                \
    {0, 0, 0, nullptr}};                                                                 \
    static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "a map chains to a base"); \
    static const AFX_MSGMAP s_map = {&TheBaseClass::GetThisMessageMap, s_entries};       \
    return &s_map;                                                                       \
    }

#define AFX_THUNK(body) [](CWnd* pWnd, [[maybe_unused]] WPARAM wParam, [[maybe_unused]] LPARAM lParam) -> LRESULT body

// int OnCreate(LPCREATESTRUCT lpCreateStruct): 0, or -1 to refuse the window.
#define ON_WM_CREATE()                                                                                 \
    {WM_CREATE, 0, 0, AFX_THUNK({                                                                      \
         return static_cast<ThisClass*>(pWnd)->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));     \
     })},

// void OnTimer(UINT nIDEvent)
#define ON_WM_TIMER()                                                                                  \
    {WM_TIMER, 0, 0, AFX_THUNK({                                                                       \
         static_cast<ThisClass*>(pWnd)->OnTimer(static_cast<UINT>(wParam));                           \
         return 0;                                                                                     \
     })},

// void OnSize(UINT nType, int cx, int cy): the client area's new size
#define ON_WM_SIZE()                                                                                   \
    {WM_SIZE, 0, 0, AFX_THUNK({                                                                        \
         static_cast<ThisClass*>(pWnd)->OnSize(static_cast<UINT>(wParam),                              \
                                               static_cast<int>(LOWORD(static_cast<DWORD>(lParam))),   \
                                               static_cast<int>(HIWORD(static_cast<DWORD>(lParam))));  \
         return 0;                                                                                     \
     })},

// void OnDestroy()
#define ON_WM_DESTROY()                                \
    {WM_DESTROY, 0, 0, AFX_THUNK({                     \
         static_cast<ThisClass*>(pWnd)->OnDestroy();   \
         return 0;                                     \
     })},

// BOOL OnEraseBkgnd(CDC* pDC): nonzero when the background was erased.
#define ON_WM_ERASEBKGND()                                                                             \
    {WM_ERASEBKGND, 0, 0, AFX_THUNK({                                                                  \
         CDC dc;                                                                                       \
         dc.m_hDC = reinterpret_cast<HDC>(wParam);                                                     \
         LRESULT erased = static_cast<ThisClass*>(pWnd)->OnEraseBkgnd(&dc);                            \
         dc.m_hDC = nullptr;                                                                           \
         return erased;                                                                                \
     })},

// void OnPaint()
#define ON_WM_PAINT()                                \
    {WM_PAINT, 0, 0, AFX_THUNK({                     \
         static_cast<ThisClass*>(pWnd)->OnPaint();   \
         return 0;                                   \
     })},

// void memberFxn(): a command (a menu item, an accelerator or a clicked button).
#define ON_COMMAND(id, memberFxn)                      \
    {WM_COMMAND, 0, static_cast<UINT>(id), AFX_THUNK({ \
         static_cast<ThisClass*>(pWnd)->memberFxn();   \
         return 0;                                     \
     })},
// clang-format on
