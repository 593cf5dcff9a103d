select /*PRG# 8469*/ codigo_empresa,
       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social
  from tarvo_fis.empresa
 where TARVO.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1
 order by empresa.razao_social