/*
 * Sorts a file name into an image type code by its extension alone, and builds the filters of the
 * open and save dialogs. ClassifyImagePath rests on PathExtension, and FinishSaveAsName joins that
 * result with the save filter's index. The piped filters become dialog strings only after
 * FileDialogFilter.
 */
#include "image/format_table.h"

#include <utility>

#include "basic_lib/text_case.h"

namespace image {
namespace {

// Tested in this order; the first group holding the extension wins.
constexpr std::pair<ImageFileType, std::wstring_view> kGroups[] = {
    {1, L",bmp,dib,"},
    {2, L",jpg,jpeg,jfif,jpe,"},
    {3, L",gif,"},
    {4, L",tiff,tif,"},
    {5, L",png,"},
    {6, L",ico,"},
    {7, L",psd,"},
    {8, L",tga,"},
    {9, L",oxo,"},
    {12, L",wmf,"},
    {13, L",emf,"},
    {14, L",jng,"},
    {15, L",j2c,"},
    {10, L",3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,drf,dsc,dng,erf,fff,ia,iiq,k25,kc2,kdc,mdc,mef,mos,mrw,nef,"
         L"nrw,orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,rwl,rwz,sr2,srf,srw,sti,x3f,"},
    {11, L",cut,dds,exr,g3,hdr,iff,lbm,j2k,j2c,jng,jp2,jxr,wdp,hdp,koa,pcd,pcx,pfm,pct,pict,pic,pbm,pgm,ppm,ras,sgi,"
         L"rgb,rgba,bw,wap,wbmp,wbm,webp,xbm,xpm,"},
};

constexpr wchar_t kOpenPatterns[] =
    L"*.bmp;*.dib;*.jpg;*.jpeg;*.jfif;*.jpe;*.gif;*.tiff;*.tif;*.png;*.ico;*.psd;*.cut;*.dds;*.exr;*.g3;*.hdr;*.iff;"
    L"*.lbm;*.j2k;*.j2c;*.jng;*.jp2;*.jxr;*.wdp;*.hdp;*.koa;*.pcd;*.pcx;*.pfm;*.pct;*.pict;*.pic;*.pbm;*.pgm;*.ppm;"
    L"*.ras;*.sgi;*.rgb;*.rgba;*.bw;*.tga;*.targa;*.wap;*.wbmp;*.wbm;*.webp;*.xbm;*.xpm;*.3fr;*.arw;*.bay;*.bmq;"
    L"*.cap;*.cine;*.cr2;*.crw;*.cs1;*.dc2;*.dcr;*.drf;*.dsc;*.dng;*.erf;*.fff;*.ia;*.iiq;*.k25;*.kc2;*.kdc;*.mdc;"
    L"*.mef;*.mos;*.mrw;*.nef;*.nrw;*.orf;*.pef;*.ptx;*.pxn;*.qtk;*.raf;*.raw;*.rdc;*.rw2;*.rwl;*.rwz;*.sr2;*.srf;"
    L"*.srw;*.sti;*.x3f";

}  // namespace

std::wstring_view PathExtension(std::wstring_view path) {
  // Only the last component is searched, so a dot in a folder name, as in C:\a.b\file, yields no
  // extension.
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring_view name = slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of(L'.');
  if (dot == std::wstring_view::npos) return {};
  const std::wstring_view ext = name.substr(dot);
  // A dot followed by a space or nothing more than the dot still is an extension of its own.
  if (ext.find(L' ') != std::wstring_view::npos) return {};
  return ext;
}

ImageFileType ClassifyImagePath(std::wstring_view path) {
  std::wstring_view ext = PathExtension(path);
  if (!ext.empty()) ext.remove_prefix(1);
  // The commas bound the probe so only whole entries match: "x.JPG" gives ",jpg,", found in group
  // 2, and "jp" cannot match inside "jpg". A name without an extension gives ",,", which no group
  // holds, so it is unknown. j2c and jng sit in two groups, and the earlier ones, 15 and 14, win.
  const std::wstring probe = basic_lib::ToLower(L"," + std::wstring(ext) + L",");
  for (const auto& [code, group] : kGroups)
    if (group.find(probe) != std::wstring_view::npos) return code;
  return IMG_UNKNOWN;
}

std::wstring OpenFilter(const std::wstring& caption) {
  return caption + L" (*.*)|" + kOpenPatterns + L"||";
}

std::wstring FileDialogFilter(std::wstring piped) {
  // The closing "||" becomes two NULs ahead of the string's own terminator.
  for (wchar_t& c : piped)
    if (c == L'|') c = L'\0';
  return piped;
}

const wchar_t* SaveAsFilter() { return L"JPEG|*.jpg|PNG|*.png|BMP|*.bmp|GIF|*.gif|TIFF|*.tiff||"; }

// The index is 1-based in SaveAsFilter's order; 1 and any index outside 2-5 give ".jpg".
std::wstring SaveAsExtensionForFilter(int filter_index) {
  switch (filter_index) {
    case 2: return L".png";
    case 3: return L".bmp";
    case 4: return L".gif";
    case 5: return L".tiff";
    default: return L".jpg";
  }
}

std::wstring FinishSaveAsName(const std::wstring& typed, int filter_index) {
  // "out" with index 2 becomes "out.png" and "out.PNG" stays as typed, while "out.webp" under
  // index 1 becomes "out.webp.jpg", since webp is only read.
  return IsWritableType(ClassifyImagePath(typed)) ? typed : typed + SaveAsExtensionForFilter(filter_index);
}

}  // namespace image
