// The workbook writer's public interface in one include.
#pragma once
#include "xlswriter/attributes.h"
#include "xlswriter/cell.h"
#include "xlswriter/font.h"
#include "xlswriter/formula.h"
#include "xlswriter/global_records.h"
#include "xlswriter/options.h"
#include "xlswriter/range.h"
#include "xlswriter/workbook.h"
#include "xlswriter/worksheet.h"
#include "xlswriter/xformat.h"
