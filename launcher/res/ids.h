// Resource numbers shared by start.rc and the C++ code. Plain #defines so
// that windres can read them too.
#pragma once

#define IDB_TITLE 100
// Holder pictures carry the number of their control: 100 + N for PictureN.
#define IDB_START_PLAIN 101       /* Picture1 */
#define IDB_START_LIT 102         /* Picture2 */
#define IDB_ENGLISH_PLAIN 105     /* Picture5 */
#define IDB_ENGLISH_LIT 106       /* Picture6 */
#define IDB_PORTUGUESE_PLAIN 108  /* Picture8 */
#define IDB_PORTUGUESE_LIT 109    /* Picture9 */
#define IDB_640_PLAIN 111         /* Picture11 */
#define IDB_640_LIT 112           /* Picture12 */
#define IDB_800_PLAIN 114         /* Picture14 */
#define IDB_800_LIT 115           /* Picture15 */

#define IDI_PROGRAM 1  /* icon group */
#define IDI_PROGRAM_8BIT 30001
#define IDI_PROGRAM_24BIT 30002
