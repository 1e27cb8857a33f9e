// File-system drivers addressed by a drive letter ("A:path"), with the names
// and meanings of LVGL 8.3. A later registration on a letter wins.
#pragma once

#include "toolkit/lv_types.h"

typedef enum {
    LV_FS_RES_OK = 0,
    LV_FS_RES_HW_ERR,
    LV_FS_RES_FS_ERR,
    LV_FS_RES_NOT_EX,
    LV_FS_RES_FULL,
    LV_FS_RES_LOCKED,
    LV_FS_RES_DENIED,
    LV_FS_RES_BUSY,
    LV_FS_RES_TOUT,
    LV_FS_RES_NOT_IMP,
    LV_FS_RES_OUT_OF_MEM,
    LV_FS_RES_INV_PARAM,
    LV_FS_RES_UNKNOWN,
} lv_fs_res_t;

typedef enum {
    LV_FS_MODE_WR = 0x01,
    LV_FS_MODE_RD = 0x02,
} lv_fs_mode_t;

typedef enum {
    LV_FS_SEEK_SET = 0,
    LV_FS_SEEK_CUR = 1,
    LV_FS_SEEK_END = 2,
} lv_fs_whence_t;

typedef struct _lv_fs_drv_t {
    char letter;
    uint16_t cache_size;  // unused here: reads go straight to the driver
    bool (*ready_cb)(struct _lv_fs_drv_t *drv);
    void *(*open_cb)(struct _lv_fs_drv_t *drv, const char *path, lv_fs_mode_t mode);
    lv_fs_res_t (*close_cb)(struct _lv_fs_drv_t *drv, void *file_p);
    lv_fs_res_t (*read_cb)(struct _lv_fs_drv_t *drv, void *file_p, void *buf, uint32_t btr, uint32_t *br);
    lv_fs_res_t (*write_cb)(struct _lv_fs_drv_t *drv, void *file_p, const void *buf, uint32_t btw, uint32_t *bw);
    lv_fs_res_t (*seek_cb)(struct _lv_fs_drv_t *drv, void *file_p, uint32_t pos, lv_fs_whence_t whence);
    lv_fs_res_t (*tell_cb)(struct _lv_fs_drv_t *drv, void *file_p, uint32_t *pos_p);
    void *(*dir_open_cb)(struct _lv_fs_drv_t *drv, const char *path);
    lv_fs_res_t (*dir_read_cb)(struct _lv_fs_drv_t *drv, void *rddir_p, char *fn);
    lv_fs_res_t (*dir_close_cb)(struct _lv_fs_drv_t *drv, void *rddir_p);
    void *user_data;
} lv_fs_drv_t;

typedef struct {
    void *file_d;
    lv_fs_drv_t *drv;
} lv_fs_file_t;

// Zeroes a driver record before its fields are set.
void lv_fs_drv_init(lv_fs_drv_t *drv);
// Registers drv (kept by pointer: it must stay alive).
void lv_fs_drv_register(lv_fs_drv_t *drv);
lv_fs_drv_t *lv_fs_get_drv(char letter);
bool lv_fs_is_ready(char letter);

// path is "L:rest", where L is the drive letter and rest goes to the driver.
lv_fs_res_t lv_fs_open(lv_fs_file_t *file_p, const char *path, lv_fs_mode_t mode);
lv_fs_res_t lv_fs_close(lv_fs_file_t *file_p);
lv_fs_res_t lv_fs_read(lv_fs_file_t *file_p, void *buf, uint32_t btr, uint32_t *br);
lv_fs_res_t lv_fs_write(lv_fs_file_t *file_p, const void *buf, uint32_t btw, uint32_t *bw);
lv_fs_res_t lv_fs_seek(lv_fs_file_t *file_p, uint32_t pos, lv_fs_whence_t whence);
lv_fs_res_t lv_fs_tell(lv_fs_file_t *file_p, uint32_t *pos);
// The extension after the last '.', or "" when there is none.
const char *lv_fs_get_ext(const char *fn);

// Registers the stdio driver on letter 'A' (paths relative to the working
// directory).
void lv_fs_stdio_init(void);

// Forgets every registered driver (for tests and shutdown).
void _lv_fs_reset(void);
