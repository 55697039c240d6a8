/* The least a program can do to write the spreadsheet bench's sheet: libxlsxwriter in
 * constant-memory mode writing the same cells (an integer, a name, a date, an amount with
 * two decimals, a country) row by row, with the same number formats and fitted column
 * widths. Prints the seconds it took from the first cell to the closed file and its peak
 * resident memory in KB (its own: a parent's high water does not come with it).
 *
 *   xlsxwriter_peer ROWS PATH
 */
#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static const char* const countries[] = {"Argentina", "Brasil", "Chile", "España", "México", "Uruguay", "Perú"};

/* Characters, not bytes, as a column is measured by what it shows. */
static size_t Characters(const char* s)
{
    size_t n = 0;
    for (; *s; ++s)
        n += ((unsigned char)*s & 0xC0) != 0x80;
    return n;
}

static long PeakKb(void)
{
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    while (status && fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    if (status)
        fclose(status);
    return kb;
}

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xlsxwriter_peer ROWS PATH\n");
        return 2;
    }
    const int rows = atoi(argv[1]);
    const double start = Now();
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL};
    lxw_workbook* book = workbook_new_opt(argv[2], &options);
    if (!book)
        return 1;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");

    /* Constant-memory mode writes a row when the next begins, so the widths, which must come
     * first, are fitted over the values before the cells are written, as the values are known. */
    const char* titles[] = {"Code", "Name", "Date", "Amount", "Country"};
    size_t widths[5];
    for (int c = 0; c < 5; ++c)
        widths[c] = strlen(titles[c]);
    char text[64];
    for (int i = 0; i < rows; ++i) {
        size_t n = (size_t)snprintf(text, sizeof text, "%d", 1000 + i);
        if (n > widths[0])
            widths[0] = n;
        n = (size_t)snprintf(text, sizeof text, "Customer %d", i);
        if (n > widths[1])
            widths[1] = n;
        n = (size_t)snprintf(text, sizeof text, "%.2f", (double)((i * 137) % 1000000) / 100.0);
        if (n > widths[3])
            widths[3] = n;
        n = Characters(countries[i % 7]);
        if (n > widths[4])
            widths[4] = n;
    }
    if (widths[2] < 10)
        widths[2] = 10;
    for (int c = 0; c < 5; ++c)
        worksheet_set_column(sheet, (lxw_col_t)c, (lxw_col_t)c, (double)widths[c] + 1, NULL);

    for (int c = 0; c < 5; ++c)
        worksheet_write_string(sheet, 0, (lxw_col_t)c, titles[c], NULL);
    const double firstDay = 43831; /* 1 January 2020 as a spreadsheet day number */
    for (int i = 0; i < rows; ++i) {
        const lxw_row_t row = (lxw_row_t)i + 1;
        worksheet_write_number(sheet, row, 0, 1000 + i, NULL);
        snprintf(text, sizeof text, "Customer %d", i);
        worksheet_write_string(sheet, row, 1, text, NULL);
        worksheet_write_number(sheet, row, 2, firstDay + i % 3650, date);
        worksheet_write_number(sheet, row, 3, (double)((i * 137) % 1000000) / 100.0, money);
        worksheet_write_string(sheet, row, 4, countries[i % 7], NULL);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    const double seconds = Now() - start;
    printf("%.6f %ld\n", seconds, PeakKb());
    return 0;
}
