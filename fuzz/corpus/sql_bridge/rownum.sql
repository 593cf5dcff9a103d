select * from (select codigo_empresa, upper(razao_social) r from tarvo_fis.empresa where uf in ('MS', 'RS') or sif between 1 and 9 order by 1 desc) where rownum <= 2
