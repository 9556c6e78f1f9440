#define NO_LONGLONG
#include "csmith.h"
static long __undefined;
static int32_t g_3 = 0x596960F5;
static int32_t g_16 = (-8);
static volatile int32_t g_21 = (-1);
static volatile int32_t g_22 = (-6);
static int32_t g_23[10] = {0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A,
                           0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A, 0x1BBB4F5A};
static int32_t g_57 = (-1);
static uint32_t g_60[10] = {0x1B78CD90, 0x1B78CD90, 0x1B78CD90, 0x1B78CD90, 0x1B78CD90,
                            0x1B78CD90, 0x1B78CD90, 0x1B78CD90, 0x1B78CD90, 0x1B78CD90};
static const int32_t g_64 = 6;
static const int32_t* g_63[7] = {&g_64, &g_64, &g_64, &g_64, &g_64, &g_64, &g_64};
static int16_t g_78 = 0xB8A5;
static uint8_t g_79 = 0x6C;
static volatile int16_t g_82 = 0xD441;
static volatile int16_t* const volatile g_81 = &g_82;
static int32_t g_84 = 0;
static uint16_t g_112[10] = {0x3063, 0xE2F9, 0xE2F9, 0x3063, 0xD6CD,
                             0x3063, 0xE2F9, 0xE2F9, 0x3063, 0xD6CD};
static int32_t g_122[7] = {1, 1, 1, 1, 1, 1, 1};
static int8_t g_171 = 0x6C;
static int16_t g_175 = 1;
static int16_t g_200 = 0xA6FD;
static uint16_t g_202[1] = {65528U};
static int32_t** g_281 = NULL;
static int32_t*** g_280[9] = {&g_281, &g_281, &g_281, &g_281, &g_281,
                              &g_281, &g_281, &g_281, &g_281};
static int8_t g_285 = (-10);
static uint32_t g_417 = 0xEDE7A547;
static int16_t* g_435 = &g_175;
static int32_t* g_460 = &g_122[4];
static uint8_t g_510 = 255U;
static const uint16_t* volatile* volatile g_561 = NULL;
static int32_t g_647[2][10][4] = {{{0x9FBE6B92, (-1), 0x9FBE6B92, (-1)},
                                   {0x838DAD37, (-1), 3, (-1)},
                                   {(-1), (-2), (-2), (-1)},
                                   {0x9FBE6B92, (-1), (-2), (-1)},
                                   {(-1), 0x838DAD37, 3, 0x838DAD37},
                                   {0x838DAD37, (-2), 0x9FBE6B92, 0x838DAD37},
                                   {0x9FBE6B92, 0x838DAD37, (-1), (-1)},
                                   {(-1), (-1), 3, (-1)},
                                   {(-1), (-2), (-1), (-1)},
                                   {0x9FBE6B92, (-1), 0x9FBE6B92, (-1)}},
                                  {{0x838DAD37, (-1), 3, (-1)},
                                   {(-1), (-2), (-2), (-1)},
                                   {0x9FBE6B92, (-1), (-2), (-1)},
                                   {(-1), 0x838DAD37, 3, 0x838DAD37},
                                   {0x838DAD37, (-2), 0x9FBE6B92, 0x838DAD37},
                                   {0x9FBE6B92, 0x838DAD37, (-1), (-1)},
                                   {(-1), (-1), 3, (-1)},
                                   {(-1), (-2), (-1), (-1)},
                                   {0x9FBE6B92, (-1), 0x9FBE6B92, (-1)},
                                   {0x838DAD37, (-1), 3, (-1)}}};
static int16_t*** g_696 = NULL;
static int32_t**** g_699 = &g_280[0];
static int32_t***** g_698 = &g_699;
static int32_t g_733 = 0x92C2A355;
static int32_t g_734 = (-6);
static const uint32_t g_737 = 4U;
static const uint32_t** g_739 = NULL;
static int32_t g_780 = 1;
static int8_t g_802[1][7] = {{(-4), (-4), (-4), (-4), (-4), (-4), (-4)}};
static uint32_t* g_819[8] = {NULL, &g_417, NULL, &g_417, NULL, &g_417, NULL, &g_417};
static int32_t g_852 = 0xD871D5BC;
static volatile uint8_t g_853 = 0x56;
static uint32_t**** g_859 = NULL;
static uint16_t** const volatile** g_880 = NULL;
static int16_t g_933 = 0x9B96;
static const int16_t g_990[9] = {0x4727, 0x4727, 0x4727, 0x4727, 0x4727,
                                 0x4727, 0x4727, 0x4727, 0x4727};
static int16_t g_1090[9][8][3] = {{{(-1), 0x9377, 8},
                                   {0, 0xFCC8, 0},
                                   {0x867E, 0, 0x050A},
                                   {0xF28B, (-9), 0x6B76},
                                   {(-1), 0, 0x5FB1},
                                   {(-1), 0xFCC8, (-6)},
                                   {1, 0x9377, (-9)},
                                   {3, 0xF28B, 0}},
                                  {{(-5), 1, 0x371E},
                                   {0x95E3, 0x926F, 1},
                                   {(-1), 0, 0x63CB},
                                   {(-10), 0, 0},
                                   {0x9377, (-1), 0xCA39},
                                   {(-9), (-3), (-9)},
                                   {0xA643, 0, 0},
                                   {1, 0x9161, (-3)}},
                                  {{0xDC0D, 1, (-1)},
                                   {(-8), 0x7440, 5},
                                   {0xDC0D, 0x295B, 0xBAE2},
                                   {1, 0x4998, 0xD131},
                                   {0xA643, (-2), 5},
                                   {(-9), 0xD131, 0x45BA},
                                   {0x9377, (-1), 0},
                                   {(-10), 0, 0}},
                                  {{(-1), 0x371E, 0xA643},
                                   {0x95E3, 0x61D3, 0},
                                   {(-5), 0, 0xBAE2},
                                   {0x95E3, 0x95E3, 0},
                                   {0x78E4, (-2), 0xB374},
                                   {0x4998, (-8), 0xFCC8},
                                   {0xCA39, 8, 0x050A},
                                   {0x9161, 0x4998, 0xFCC8}},
                                  {{0x9377, 0xDC0D, 0xB374},
                                   {0x3DAC, 5, 0},
                                   {4, 1, 0xBAE2},
                                   {(-1), 0xFCC8, 0},
                                   {0xB373, 0x78E4, 0},
                                   {(-10), 0, 1},
                                   {0x295B, (-9), 0xDC0D},
                                   {(-1), 0x6B76, 3}},
                                  {{0xDC0D, 0, 0},
                                   {0x7440, 1, 1},
                                   {(-1), 0x9377, (-5)},
                                   {(-1), 0, (-6)},
                                   {0, 1, 0xCA39},
                                   {0, 0, 0},
                                   {0x14D6, 0x9377, 0xEC41},
                                   {0, 1, (-1)}},
                                  {{0xB374, 0, (-1)},
                                   {1, 0x6B76, 0x926F},
                                   {0, (-9), 0xA643},
                                   {0x45BA, 0, 0xBD70},
                                   {1, 0x78E4, 7},
                                   {1, 0xFCC8, 0x3DAC},
                                   {1, 1, 1},
                                   {(-1), 5, 0}},
                                  {{0xA643, 0xDC0D, 1},
                                   {0, 0x4998, 0},
                                   {(-1), 8, 0},
                                   {0, (-8), 0xD3D8},
                                   {0xA643, (-2), 0},
                                   {(-1), 0x95E3, 0x9161},
                                   {1, 0, (-2)},
                                   {1, 0x45BA, (-1)}},
                                  {{1, 7, 5},
                                   {0x45BA, 0x926F, (-1)},
                                   {0, 0xE225, 0x78E4},
                                   {1, 1, 0},
                                   {0xB374, 0xB374, 0},
                                   {0, 0x212B, 0x95E3},
                                   {0x14D6, 1, 0x867E},
                                   {0, 0xD131, 5}}};
static uint16_t* g_1124 = &g_112[0];
static uint16_t** g_1123[9][9] = {
    {NULL, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124, NULL, &g_1124},
    {&g_1124, &g_1124, &g_1124, NULL, NULL, NULL, &g_1124, &g_1124, &g_1124},
    {NULL, NULL, NULL, &g_1124, &g_1124, &g_1124, NULL, &g_1124, &g_1124},
    {&g_1124, &g_1124, NULL, NULL, &g_1124, &g_1124, &g_1124, NULL, NULL},
    {&g_1124, NULL, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124, NULL, &g_1124},
    {&g_1124, &g_1124, NULL, &g_1124, &g_1124, NULL, &g_1124, NULL, &g_1124},
    {NULL, NULL, &g_1124, NULL, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124},
    {&g_1124, NULL, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124, &g_1124, NULL},
    {&g_1124, &g_1124, NULL, &g_1124, &g_1124, &g_1124, &g_1124, NULL, &g_1124}};
static uint32_t** g_1177 = NULL;
static volatile int16_t g_1180[8][1] = {{(-1)}, {0x4816}, {(-1)}, {0x4816},
                                        {(-1)}, {0x4816}, {(-1)}, {0x4816}};
static volatile uint32_t g_1188 = 4294967295U;
static uint32_t* g_1290[9] = {NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL};
static uint32_t** g_1289 = &g_1290[7];
static uint32_t*** g_1288[8][4] = {
    {NULL, NULL, NULL, &g_1289},       {NULL, NULL, NULL, &g_1289},
    {&g_1289, &g_1289, &g_1289, NULL}, {&g_1289, &g_1289, &g_1289, &g_1289},
    {&g_1289, &g_1289, NULL, NULL},    {NULL, NULL, NULL, NULL},
    {NULL, NULL, &g_1289, NULL},       {&g_1289, NULL, &g_1289, NULL}};
static const int32_t g_1305 = 0;
static int32_t g_1345[9][1][5] = {{{0xD9B74561, (-1), 1, 0xA2FB23AE, (-1)}},
                                  {{0xB90B6CDF, 8, 8, 0xB90B6CDF, 1}},
                                  {{0x292B2B39, 0x61911988, 1, (-1), (-1)}},
                                  {{0x57085AA0, 0x89EA930F, 1, 0x89EA930F, 0x57085AA0}},
                                  {{0x61911988, 0xA2FB23AE, 0xD9B74561, (-1), 0xF7FA0B9B}},
                                  {{1, 0x0FFDE30D, 0xB90B6CDF, 0xB90B6CDF, 0x0FFDE30D}},
                                  {{0x6FF3C92F, 1, 0x292B2B39, 0xA2FB23AE, 0xF7FA0B9B}},
                                  {{0x89EA930F, 0xB90B6CDF, 0x57085AA0, 5, 0x57085AA0}},
                                  {{0xF7FA0B9B, 0xF7FA0B9B, 0x61911988, 0x6FF3C92F, (-1)}}};
static int32_t* const g_1344 = &g_1345[0][0][1];
static int32_t* const* g_1343 = &g_1344;
static uint16_t g_1383 = 0x9E49;
static int32_t***** g_1391 = &g_699;
static int32_t g_1497 = (-8);
static int32_t g_1596 = 0xA9D75D0D;
static uint16_t* g_1719 = NULL;
static uint16_t** const g_1718 = &g_1719;
static uint16_t** const* g_1717 = &g_1718;
static volatile int8_t g_1732 = 0;
static int32_t g_1756 = 1;
static volatile int32_t* volatile* g_1933[4] = {NULL, NULL, NULL, NULL};
static int16_t g_1976 = 0;
static uint16_t g_2021[3] = {0xA245, 0xA245, 0xA245};
static const uint8_t g_2030 = 255U;
static int8_t* g_2047[9][3][9] = {
    {{&g_285, &g_285, &g_171, &g_171, NULL, NULL, &g_171, &g_285, &g_802[0][2]},
     {NULL, NULL, NULL, &g_802[0][6], &g_802[0][6], &g_285, &g_171, NULL, &g_285},
     {&g_802[0][2], &g_285, &g_802[0][2], &g_285, NULL, &g_802[0][2], NULL, &g_285, &g_285}},
    {{&g_802[0][6], NULL, &g_802[0][1], NULL, &g_171, &g_802[0][2], &g_171, &g_802[0][4], &g_285},
     {NULL, &g_285, &g_285, &g_285, &g_285, &g_285, &g_285, NULL, &g_802[0][4]},
     {&g_802[0][6], &g_171, &g_285, &g_802[0][4], &g_285, NULL, &g_802[0][1], NULL, &g_802[0][0]}},
    {{&g_802[0][2], &g_285, NULL, NULL, &g_171, &g_802[0][1], &g_802[0][2], NULL, NULL},
     {&g_802[0][4], &g_802[0][2], NULL, &g_171, &g_802[0][4], &g_802[0][4], &g_802[0][2],
      &g_802[0][1], NULL},
     {&g_802[0][2], &g_802[0][4], &g_285, &g_802[0][6], &g_802[0][4], NULL, &g_285, &g_802[0][4],
      NULL}},
    {{&g_802[0][1], &g_171, &g_285, &g_171, &g_802[0][4], &g_802[0][4], &g_802[0][4], &g_802[0][4],
      &g_802[0][4]},
     {&g_802[0][6], &g_802[0][4], NULL, &g_802[0][4], &g_802[0][6], &g_802[0][2], &g_285, &g_171,
      &g_285},
     {&g_285, &g_802[0][4], &g_802[0][2], &g_285, &g_171, &g_285, &g_802[0][2], &g_802[0][2],
      NULL}},
    {{&g_285, &g_171, NULL, &g_285, NULL, &g_802[0][2], &g_802[0][4], &g_802[0][2], &g_285},
     {&g_285, &g_802[0][4], &g_802[0][6], &g_802[0][1], &g_802[0][0], &g_802[0][4], NULL,
      &g_802[0][0], &g_802[0][2]},
     {&g_285, &g_802[0][2], &g_802[0][1], &g_802[0][4], NULL, NULL, &g_285, &g_171, &g_802[0][2]}},
    {{&g_802[0][6], &g_285, &g_285, &g_802[0][4], &g_171, &g_802[0][4], &g_171, &g_802[0][4],
      &g_285},
     {&g_802[0][1], &g_802[0][1], &g_285, &g_802[0][4], &g_802[0][6], &g_802[0][1], &g_802[0][0],
      &g_802[0][4], NULL},
     {&g_802[0][2], &g_285, &g_802[0][4], &g_802[0][1], &g_802[0][4], NULL, &g_802[0][1], &g_171,
      &g_285}},
    {{&g_802[0][4], &g_171, &g_285, &g_285, &g_802[0][4], &g_802[0][6], &g_802[0][1], &g_802[0][0],
      &g_802[0][4]},
     {&g_802[0][4], &g_802[0][2], &g_285, &g_285, &g_802[0][4], &g_285, &g_802[0][0], &g_802[0][2],
      NULL},
     {&g_802[0][4], &g_171, &g_802[0][1], &g_802[0][4], &g_802[0][1], &g_285, &g_171, &g_802[0][2],
      NULL}},
    {{&g_171, &g_285, &g_802[0][6], &g_171, &g_171, &g_802[0][6], &g_285, &g_171, NULL},
     {&g_802[0][4], &g_802[0][1], NULL, &g_802[0][6], &g_171, NULL, NULL, &g_802[0][4], &g_171},
     {&g_802[0][4], &g_285, &g_802[0][2], &g_171, &g_802[0][1], &g_802[0][1], &g_802[0][4],
      &g_802[0][4], NULL}},
    {{&g_802[0][4], &g_802[0][2], NULL, &g_171, &g_802[0][4], &g_802[0][4], &g_802[0][2],
      &g_802[0][1], NULL},
     {&g_802[0][2], &g_802[0][4], &g_285, &g_802[0][6], &g_802[0][4], NULL, &g_285, &g_802[0][4],
      NULL},
     {&g_802[0][1], &g_171, &g_285, &g_171, &g_802[0][4], &g_802[0][4], &g_802[0][4], &g_802[0][4],
      &g_802[0][4]}}};
static int8_t** g_2078 = &g_2047[8][0][0];
static uint8_t g_2119 = 255U;
static int32_t* g_2132 = &g_23[5];
static int32_t** const g_2131 = &g_2132;
static int32_t** const* g_2130 = &g_2131;
static int32_t** const** g_2129 = &g_2130;
static uint32_t g_2145 = 0xB1EB1534;
static volatile int16_t* g_2165 = NULL;
static volatile int16_t** g_2164 = &g_2165;
static volatile int16_t*** g_2163 = &g_2164;
static int8_t*** g_2174 = &g_2078;
static int8_t**** g_2173[3][9] = {
    {&g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174},
    {&g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174},
    {&g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174}};
static uint16_t func_1(void);
static int32_t func_6(int32_t p_7, uint16_t p_8, int32_t* p_9, int32_t* p_10, uint32_t p_11);
static int32_t* func_13(int32_t* p_14);
static uint8_t func_24(int32_t* p_25);
static int32_t* func_26(int8_t p_27, uint32_t p_28, int32_t* p_29, uint16_t p_30, uint8_t p_31);
static int32_t func_32(uint16_t p_33);
static uint16_t func_1(void) {
    int32_t* l_2[3];
    uint8_t l_12 = 0xF6;
    uint8_t l_2143 = 0x5F;
    uint8_t l_2148 = 255U;
    int8_t**** l_2177[7] = {&g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174};
    uint8_t l_2180 = 1U;
    int8_t l_2184 = 0;
    int i;
    for (i = 0; i < 3; i++)
        l_2[i] = &g_3;
lbl_2185:
    g_3 = (-6);
    g_2145 |= (((safe_sub_func_uint32_t_u_u(g_3, g_3)) ^ g_3),
               ((****g_2129) = func_6(
                    g_3, l_12, func_13(l_2[0]), l_2[2],
                    (safe_lshift_func_int8_t_s_s((safe_lshift_func_int8_t_s_s(l_2143, 3)), 4)))));
    for (g_285 = 2; (g_285 >= 0); g_285 -= 1) {
        int32_t l_2146 = (-1);
        int32_t l_2147[9][2][1] = {{{0xB32335DC}, {1}},
                                   {{0}, {1}},
                                   {{0xB32335DC}, {0xB32335DC}},
                                   {{1}, {0}},
                                   {{1}, {0xB32335DC}},
                                   {{0xB32335DC}, {1}},
                                   {{0}, {1}},
                                   {{0xB32335DC}, {0xB32335DC}},
                                   {{1}, {0}}};
        int8_t**** l_2176[7] = {&g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174, &g_2174};
        int32_t l_2183 = 0;
        int i, j, k;
        l_2148--;
        if ((*g_2132))
            continue;
        for (g_3 = 0; (g_3 <= 2); g_3 += 1) {
            int8_t l_2158 = (-4);
            int32_t l_2159 = 0;
            uint32_t l_2160 = 0x6A2825B7;
            for (g_1383 = 0; (g_1383 <= 0); g_1383 += 1) {
                int32_t l_2151 = 0xE2C80CF2;
                int32_t l_2152 = (-4);
                int32_t l_2153 = 2;
                int32_t l_2154 = 0x4074BD28;
                int32_t l_2155 = (-10);
                int32_t l_2156 = (-1);
                int32_t l_2157 = 1;
                int8_t***** l_2175[9];
                int i, j, k;
                for (i = 0; i < 9; i++)
                    l_2175[i] = &g_2173[0][6];
                if (g_1180[(g_3 + 3)][g_1383])
                    break;
                ++l_2160;
                (**g_1343) |=
                    (g_2163 ==
                     (((safe_lshift_func_uint16_t_u_s(
                           ((((safe_add_func_int32_t_s_s(
                                  (!((safe_mul_func_int16_t_s_s(
                                         (((l_2176[4] = g_2173[2][0]) == l_2177[2]) <
                                          (((l_2158 || (safe_mul_func_int8_t_s_s(
                                                           l_2147[7][1][0], (l_2146 | l_2180)))) >
                                            (g_1090[(g_3 + 3)][(g_3 + 4)][(g_1383 + 1)] =
                                                 (*g_435))) |
                                           (safe_div_func_int16_t_s_s(l_2183, 0x6A68)))),
                                         l_2160)) > l_2147[5][1][0])),
                                  l_2147[7][0][0])) &&
                              l_2154) == (**g_2131)) == 0),
                           12)) ||
                       l_2184),
                      NULL));
                if (l_2143)
                    goto lbl_2185;
            }
        }
    }
    return (*g_1124);
}
static int32_t func_6(int32_t p_7, uint16_t p_8, int32_t* p_9, int32_t* p_10, uint32_t p_11) {
    int16_t l_2144 = 0;
    return l_2144;
}
static int32_t* func_13(int32_t* p_14) {
    int32_t* l_15 = &g_16;
    uint16_t l_20[6] = {0x823A, 0x823A, 0x823A, 0x823A, 0x823A, 0x823A};
    int32_t l_2011 = 0x2262594D;
    int32_t* l_2036 = &g_733;
    uint32_t** l_2070 = &g_1290[7];
    int32_t l_2090 = 0x1614702A;
    int32_t l_2092 = 0x246ABFDA;
    int32_t l_2093 = (-10);
    int32_t l_2098 = 0x5F50A8FD;
    int32_t l_2101 = 1;
    int32_t l_2105 = (-1);
    int32_t l_2106 = 0xF3582E45;
    int16_t l_2107 = 1;
    int32_t* l_2126 = &l_2011;
    int32_t** const l_2125 = &l_2126;
    int32_t** const* l_2124 = &l_2125;
    int32_t** const** l_2123 = &l_2124;
    int i;
lbl_19:
    (*l_15) = 1;
    for (g_16 = 0; (g_16 >= (-30)); g_16 = safe_sub_func_int8_t_s_s(g_16, 8)) {
        return p_14;
    }
lbl_2013:
    if (g_16)
        goto lbl_19;
    for (g_16 = 0; (g_16 <= 5); g_16 += 1) {
        int32_t* l_1755 = &g_1756;
        int32_t* l_2012 = &g_23[5];
        int32_t** l_2016 = &g_460;
        uint8_t l_2063 = 0xE2;
        uint32_t** l_2071 = &g_1290[7];
        int8_t** l_2076 = NULL;
        int32_t l_2084 = 0xC99A7922;
        int32_t l_2085 = (-1);
        int32_t l_2088[7] = {0x792F1701, 0x63C91708, 0x792F1701, 0x792F1701,
                             0x63C91708, 0x792F1701, 0x792F1701};
        int8_t l_2133 = 0xCC;
        uint8_t l_2134 = 1U;
        int i;
        if (l_20[g_16]) {
            return &g_3;
        } else {
            int32_t** l_2014 = NULL;
            int32_t** l_2019 = &l_2012;
            uint32_t l_2020 = 0xA8DBA314;
            const uint8_t* l_2029 = &g_2030;
            int32_t** l_2031 = NULL;
            uint16_t** l_2061 = &g_1124;
            int32_t* l_2064[4][1][5] = {{{NULL, &g_733, NULL, &g_733, NULL}},
                                        {{NULL, &g_733, NULL, &g_733, NULL}},
                                        {{NULL, &g_733, NULL, &g_733, NULL}},
                                        {{NULL, &g_733, NULL, &g_733, NULL}}};
            uint16_t** l_2114 = &g_1124;
            int8_t*** l_2138[4] = {&g_2078, &g_2078, &g_2078, &g_2078};
            int8_t**** l_2137 = &l_2138[0];
            int i, j, k;
            for (g_23[5] = 1; (g_23[5] <= 5); g_23[5] += 1) {
                uint8_t* l_1754 = &g_79;
                int32_t l_2010 = 0x7B0C49F2;
                l_2011 =
                    (func_24(func_26((func_32((*l_15)), (safe_div_func_uint8_t_u_u(
                                                            l_20[g_16], ((*l_1754) ^= g_122[6])))),
                                     l_20[g_16], p_14, (NULL != l_1755), g_3)) >= l_2010);
                p_14 = l_2012;
            }
            if (g_3)
                goto lbl_2013;
            for (g_734 = 5; (g_734 >= 0); g_734 -= 1) {
                int32_t l_2034 = 0x538942F7;
                int8_t l_2066[10] = {(-1), (-1), (-1), (-1), (-1), (-1), (-1), (-1), (-1), (-1)};
                int32_t* l_2069 = &g_1497;
                int32_t l_2086 = 0;
                int32_t l_2087 = 1;
                int32_t l_2089 = 2;
                int32_t l_2096 = (-9);
                int32_t l_2099 = (-2);
                int32_t l_2102 = 0x37F401B0;
                int32_t l_2103 = 9;
                int32_t l_2104[6];
                uint32_t l_2108 = 0xE30D7D1A;
                uint8_t* l_2122 = &g_510;
                int i;
                for (i = 0; i < 6; i++)
                    l_2104[i] = 1;
            }
            (*l_2137) = &g_2078;
        }
    }
    return p_14;
}
int main(int argc, char* argv[]) {
    int i, j, k;
    int print_hash_value = 0;
    if (argc == 2 && strcmp(argv[1], "1") == 0)
        print_hash_value = 1;
    platform_main_begin();
    crc32_gentab();
    func_1();
    transparent_crc(g_3, "g_3", print_hash_value);
    transparent_crc(g_16, "g_16", print_hash_value);
    transparent_crc(g_21, "g_21", print_hash_value);
    transparent_crc(g_22, "g_22", print_hash_value);
    for (i = 0; i < 10; i++) {
        transparent_crc(g_23[i], "g_23[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    transparent_crc(g_57, "g_57", print_hash_value);
    for (i = 0; i < 10; i++) {
        transparent_crc(g_60[i], "g_60[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    transparent_crc(g_64, "g_64", print_hash_value);
    transparent_crc(g_78, "g_78", print_hash_value);
    transparent_crc(g_79, "g_79", print_hash_value);
    transparent_crc(g_82, "g_82", print_hash_value);
    transparent_crc(g_84, "g_84", print_hash_value);
    for (i = 0; i < 10; i++) {
        transparent_crc(g_112[i], "g_112[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    for (i = 0; i < 7; i++) {
        transparent_crc(g_122[i], "g_122[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    transparent_crc(g_171, "g_171", print_hash_value);
    transparent_crc(g_175, "g_175", print_hash_value);
    transparent_crc(g_200, "g_200", print_hash_value);
    for (i = 0; i < 1; i++) {
        transparent_crc(g_202[i], "g_202[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    transparent_crc(g_285, "g_285", print_hash_value);
    transparent_crc(g_417, "g_417", print_hash_value);
    transparent_crc(g_510, "g_510", print_hash_value);
    for (i = 0; i < 2; i++) {
        for (j = 0; j < 10; j++) {
            for (k = 0; k < 4; k++) {
                transparent_crc(g_647[i][j][k], "g_647[i][j][k]", print_hash_value);
                if (print_hash_value)
                    printf("index = [%d][%d][%d]\n", i, j, k);
            }
        }
    }
    transparent_crc(g_733, "g_733", print_hash_value);
    transparent_crc(g_734, "g_734", print_hash_value);
    transparent_crc(g_737, "g_737", print_hash_value);
    transparent_crc(g_780, "g_780", print_hash_value);
    for (i = 0; i < 1; i++) {
        for (j = 0; j < 7; j++) {
            transparent_crc(g_802[i][j], "g_802[i][j]", print_hash_value);
            if (print_hash_value)
                printf("index = [%d][%d]\n", i, j);
        }
    }
    transparent_crc(g_852, "g_852", print_hash_value);
    transparent_crc(g_853, "g_853", print_hash_value);
    transparent_crc(g_933, "g_933", print_hash_value);
    for (i = 0; i < 9; i++) {
        transparent_crc(g_990[i], "g_990[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    for (i = 0; i < 9; i++) {
        for (j = 0; j < 8; j++) {
            for (k = 0; k < 3; k++) {
                transparent_crc(g_1090[i][j][k], "g_1090[i][j][k]", print_hash_value);
                if (print_hash_value)
                    printf("index = [%d][%d][%d]\n", i, j, k);
            }
        }
    }
    for (i = 0; i < 8; i++) {
        for (j = 0; j < 1; j++) {
            transparent_crc(g_1180[i][j], "g_1180[i][j]", print_hash_value);
            if (print_hash_value)
                printf("index = [%d][%d]\n", i, j);
        }
    }
    transparent_crc(g_1188, "g_1188", print_hash_value);
    transparent_crc(g_1305, "g_1305", print_hash_value);
    for (i = 0; i < 9; i++) {
        for (j = 0; j < 1; j++) {
            for (k = 0; k < 5; k++) {
                transparent_crc(g_1345[i][j][k], "g_1345[i][j][k]", print_hash_value);
                if (print_hash_value)
                    printf("index = [%d][%d][%d]\n", i, j, k);
            }
        }
    }
    transparent_crc(g_1383, "g_1383", print_hash_value);
    transparent_crc(g_1497, "g_1497", print_hash_value);
    transparent_crc(g_1596, "g_1596", print_hash_value);
    transparent_crc(g_1732, "g_1732", print_hash_value);
    transparent_crc(g_1756, "g_1756", print_hash_value);
    transparent_crc(g_1976, "g_1976", print_hash_value);
    for (i = 0; i < 3; i++) {
        transparent_crc(g_2021[i], "g_2021[i]", print_hash_value);
        if (print_hash_value)
            printf("index = [%d]\n", i);
    }
    transparent_crc(g_2030, "g_2030", print_hash_value);
    transparent_crc(g_2119, "g_2119", print_hash_value);
    transparent_crc(g_2145, "g_2145", print_hash_value);
    platform_main_end(crc32_context ^ 0xFFFFFFFFUL, print_hash_value);
    return 0;
}
